// The backup an import takes before it replaces a cheat file.
#pragma once

#include <string>

#include "platform/replacing_file.h"

// The copy of an existing target, under the target name followed by
// ".bak", made in two steps: the copy is written first and put in place,
// forced to the disk, only when the import is ready to replace the target.
// Meanwhile the disk writes the copy while the import reads its source.
class Backup {
 public:
  // Copies the target, if there is one.  False, said on the console, when
  // an existing target could not be copied: the import must leave it alone.
  bool begin(FileSystem& files, const std::string& target);
  // Puts the copy in place and says so.  False, said on the console, when
  // that failed: the import must leave the target alone.  True when there
  // was nothing to back up.
  bool finish();

 private:
  FileSystem* files_ = nullptr;
  std::string target_;
  ReplacingFile copy_;
  bool pending_ = false;
};
