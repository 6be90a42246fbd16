// The name of a conversion's source, in its two spellings.
#pragma once

#include <string>

struct SourceName {
  // The name as typed or found, under which the file is opened, so that it
  // is found on a file system that tells cases apart.
  std::string opened;
  // The same name with its extension upper-cased: the name that progress
  // lines show and that output names are derived from.
  std::string shown;
};
