#include "platform/directory_listing.h"

#include <algorithm>

#include "platform/path.h"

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

PatternListing list_matching_entries(FileSystem& files, const std::string& pattern) {
  PatternListing listing;
  std::size_t split = directory_length(pattern);
  listing.directory = pattern.substr(0, split);
  std::string_view name_pattern = std::string_view(pattern).substr(split);
  files.list_directory(listing.directory, [&](std::string_view name) {
    if (pattern_matches(name_pattern, name))
      listing.names.emplace_back(name);
  });
  std::sort(listing.names.begin(), listing.names.end());
  return listing;
}
