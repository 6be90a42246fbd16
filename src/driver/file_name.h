// Stem and extension of an input name.  Only the last component (after the
// directory part) is looked at: the extension runs from its first '.' to
// the end, and the stem is everything before that '.', directory part
// included.
#pragma once

#include <string>
#include <string_view>

struct SplitName {
  std::string_view stem;
  // Its ASCII letters upper-cased; no other byte changes, whatever the
  // system's language settings.
  std::string extension;
  // The last component begins with '.', as "." and ".." do: the name has
  // no stem of its own.
  bool no_stem = false;
};

// The name split once, for all that is decided from it.
SplitName split_name(std::string_view name);
