#include <windows.h>

#include "platform/console/win32_text.h"
#include "platform/files/directory_listing.h"
#include "platform/files/file_system_win32.h"
#include "platform/files/win32_long_path.h"

namespace {

// The UTF-16 form of a name, or nothing when its bytes are not UTF-8 (no
// name the system lists is such a one).
bool wide_form(std::string_view utf8, std::wstring* wide) {
  if (utf8.empty())
    return true;
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0)
    return false;
  wide->resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide->data(), size);
  return true;
}

std::string ascii_upper(std::string_view bytes) {
  std::string upper(bytes);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
  }
  return upper;
}

}  // namespace

// Upper case by the system's table, the file system's rule (not the
// linguistic one), which maps one UTF-16 unit to one: ａ and Ａ, д and Д
// become the same, and every character keeps its place.
std::string folded_for_matching(std::string_view name) {
  std::wstring wide;
  if (!wide_form(name, &wide))
    return ascii_upper(name);
  if (wide.empty())
    return {};
  std::wstring upper(wide.size(), L'\0');
  int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                             upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length != static_cast<int>(wide.size()))
    return ascii_upper(name);
  return utf8_from_wide(upper);
}

// Every entry of the directory is read, "." and ".." too, and the
// program's own matcher chooses, so that a pattern selects the same entries
// as elsewhere (the system's matching would also meet short 8.3 names).
bool read_win32_directory(const std::string& directory, const std::function<void(std::string_view)>& take) {
  WIN32_FIND_DATAW entry{};
  HANDLE listing = FindFirstFileW(system_path(directory + "*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE)
    return false;
  try {
    do {
      take(utf8_from_wide(entry.cFileName));
    } while (FindNextFileW(listing, &entry) != 0);
  } catch (...) {
    FindClose(listing);
    throw;
  }
  FindClose(listing);
  return true;
}
