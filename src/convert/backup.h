// The backup an import takes before it replaces a cheat file.
#pragma once

#include <string>

#include "platform/replacing_file.h"

// The copy of an existing target, under the target name followed by
// ".bak", made in two steps: the copy is written first, and the disk writes
// it while the import reads its source; it is put in place, forced to the
// disk, when the import calls finish().  The import does so as it ends,
// whatever the outcome: just before it replaces the target, and also when
// it stops without replacing it (the source cannot be opened or fails part
// way, the target cannot be created, memory runs out).  Only an interrupted
// import leaves the old backup.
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
