// Listing the entries of a directory that match a pattern.  '*' stands for
// any run of characters and '?' for one character: a whole UTF-8 sequence
// where the bytes form one (a character beyond the basic plane, which
// Windows holds as a surrogate pair, is one too), otherwise one byte.
// Letters match as the system compares names: on Windows every letter of
// Unicode without regard to case (ordinal, by the system's upper-case
// table, as NTFS does), elsewhere ASCII letters alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"

bool pattern_matches(std::string_view pattern, std::string_view name);

// The same, for a pattern already put in its folded form.
bool folded_pattern_matches(std::string_view folded_pattern, std::string_view name);

struct PatternListing {
  // The pattern's directory part, up to and including its last separator;
  // empty for the current directory.
  std::string directory;
  // Bare names of the matching entries, in ascending byte order.  Every kind
  // of entry is taken, "." and ".." too.
  std::vector<std::string> names;
};

// Reads the whole listing at once, so entries created while the caller works
// through it are never met.  Only the names that match are held, so memory
// grows with the matches, not with the directory.  A directory that cannot
// be listed has no entry.  Throws std::bad_alloc when the matches do not fit.
PatternListing list_matching_entries(FileSystem& files, const std::string& pattern);

// The system's part.  A name in the form in which the letters that the
// system takes for the same are the same bytes, character for character.
std::string folded_for_matching(std::string_view name);
