#include "platform/files/directory_listing.h"

#include <algorithm>

#include "platform/files/path.h"

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The lead byte's length of a well-formed sequence, 0 for a byte that
// cannot begin one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead >= 0xc2 && lead <= 0xdf)
    return 2;
  if (lead >= 0xe0 && lead <= 0xef)
    return 3;
  if (lead >= 0xf0 && lead <= 0xf4)
    return 4;
  return 0;
}

// Bytes of the character at `at`: a well-formed UTF-8 sequence (no
// overlong form, no surrogate, nothing beyond U+10FFFF), else one byte.
std::size_t character_length(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = sequence_length(lead);
  if (length <= 1 || at + length > text.size())
    return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!continuation(text[at + i]))
      return 1;
  }
  auto second = static_cast<unsigned char>(text[at + 1]);
  bool out_of_range = (lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
                      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f);
  return out_of_range ? 1 : length;
}

// Whether the pattern's character at p stands for the name's at n; both
// lengths are set.
bool character_matches(std::string_view pattern, std::size_t p, std::string_view name, std::size_t n,
                       std::size_t* pattern_step, std::size_t* name_step) {
  *name_step = character_length(name, n);
  if (pattern[p] == '?') {
    *pattern_step = 1;
    return true;
  }
  *pattern_step = character_length(pattern, p);
  return pattern.substr(p, *pattern_step) == name.substr(n, *name_step);
}

}  // namespace

bool folded_pattern_matches(std::string_view folded_pattern, std::string_view name) {
  std::string folded = folded_for_matching(name);
  std::string_view pattern = folded_pattern;
  std::string_view text = folded;
  // Greedy matching that returns to the last '*' on a mismatch: linear for
  // ordinary patterns and never worse than pattern length times name length.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < text.size()) {
    std::size_t pattern_step = 0;
    std::size_t name_step = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && character_matches(pattern, p, text, n, &pattern_step, &name_step)) {
      p += pattern_step;
      n += name_step;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      star_n += character_length(text, star_n);
      n = star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool pattern_matches(std::string_view pattern, std::string_view name) {
  return folded_pattern_matches(folded_for_matching(pattern), name);
}

PatternListing list_matching_entries(FileSystem& files, const std::string& pattern) {
  PatternListing listing;
  std::size_t split = directory_length(pattern);
  listing.directory = pattern.substr(0, split);
  std::string folded_pattern = folded_for_matching(std::string_view(pattern).substr(split));
  bool listed = files.list_directory(listing.directory, [&](std::string_view name) {
    if (folded_pattern_matches(folded_pattern, name))
      listing.names.emplace_back(name);
  });
  if (!listed)
    listing.names.clear();
  std::sort(listing.names.begin(), listing.names.end());
  return listing;
}
