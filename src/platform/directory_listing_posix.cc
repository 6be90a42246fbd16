#include <dirent.h>

#include "platform/directory_listing.h"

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

bool read_matching_names(const std::string& directory, std::string_view folded_pattern,
                         std::vector<std::string>& names) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr)
    return false;
  try {
    while (const dirent* entry = readdir(listing)) {
      if (folded_pattern_matches(folded_pattern, entry->d_name))
        names.emplace_back(entry->d_name);
    }
  } catch (...) {
    closedir(listing);
    throw;
  }
  closedir(listing);
  return true;
}
