// Listing the entries of a directory that match a pattern: '*' stands for
// any run of bytes, '?' for one byte, and ASCII letters match without
// regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

bool pattern_matches(std::string_view pattern, std::string_view name);

struct PatternListing {
  // The pattern's directory part, up to and including its last separator;
  // empty for the current directory.
  std::string directory;
  // Bare names of the matching entries, in ascending byte order.  Every kind
  // of entry is taken, "." and ".." too.
  std::vector<std::string> names;
};

// Reads the whole listing at once, so entries created while the caller works
// through it are never met.  A directory that cannot be listed has no entry.
// Only the matching names are held, however large the directory.
PatternListing list_matching_entries(FileSystem& files, const std::string& pattern);
