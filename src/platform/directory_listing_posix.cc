#include <dirent.h>

#include "platform/directory_listing.h"

bool read_directory_names(const std::string& directory, std::vector<std::string>& names) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr)
    return false;
  while (const dirent* entry = readdir(listing))
    names.emplace_back(entry->d_name);
  closedir(listing);
  return true;
}
