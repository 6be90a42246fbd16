#include <dirent.h>

#include "platform/files/directory_listing.h"
#include "platform/files/file_system_posix.h"

// The file system tells every byte apart; ASCII letters match without
// regard to case all the same, as the program's users are used to.
std::string folded_for_matching(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
  }
  return folded;
}

bool read_posix_directory(const std::string& directory, const std::function<void(std::string_view)>& take) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr)
    return false;
  try {
    while (const dirent* entry = readdir(listing))
      take(entry->d_name);
  } catch (...) {
    // Out of memory for the names taken: the listing still closes.
    closedir(listing);
    throw;
  }
  closedir(listing);
  return true;
}
