#include <dirent.h>

#include "platform/file_system_posix.h"

bool read_posix_directory(const std::string& directory, const std::function<void(std::string_view)>& take) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr)
    return false;
  while (const dirent* entry = readdir(listing))
    take(entry->d_name);
  closedir(listing);
  return true;
}
