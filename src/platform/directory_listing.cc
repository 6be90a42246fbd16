#include "platform/directory_listing.h"

#include <dirent.h>
#include <algorithm>

namespace {

char fold_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

bool bytes_match(char pattern_byte, char name_byte) {
  return pattern_byte == '?' || fold_case(pattern_byte) == fold_case(name_byte);
}

}  // namespace

bool pattern_matches(std::string_view pattern, std::string_view name) {
  // Greedy matching that returns to the last '*' on a mismatch: linear for
  // ordinary patterns and never worse than pattern length times name length.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && bytes_match(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

PatternListing list_matching_entries(const std::string& pattern) {
  PatternListing listing;
  std::size_t slash = pattern.rfind('/');
  std::string name_pattern = pattern;
  if (slash != std::string::npos) {
    listing.directory = pattern.substr(0, slash + 1);
    name_pattern = pattern.substr(slash + 1);
  }
  DIR* directory = opendir(listing.directory.empty() ? "." : listing.directory.c_str());
  if (directory == nullptr)
    return listing;
  while (const dirent* entry = readdir(directory)) {
    if (pattern_matches(name_pattern, entry->d_name))
      listing.names.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(listing.names.begin(), listing.names.end());
  return listing;
}
