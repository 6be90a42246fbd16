#include <windows.h>

#include "platform/directory_listing.h"
#include "platform/win32_text.h"

// Every entry of the directory, "." and ".." too; the program's own matcher
// then chooses, so that a pattern selects the same entries as elsewhere (the
// system's matching would also meet short 8.3 names).
bool read_directory_names(const std::string& directory, std::vector<std::string>& names) {
  WIN32_FIND_DATAW entry{};
  HANDLE listing = FindFirstFileW(wide_from_utf8(directory + "*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE)
    return false;
  do {
    names.push_back(utf8_from_wide(entry.cFileName));
  } while (FindNextFileW(listing, &entry) != 0);
  FindClose(listing);
  return true;
}
