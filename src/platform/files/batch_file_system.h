// What a pattern's batch asks of a file system beyond what a conversion
// asks: which names stand for one file, so that conversions that touch a
// common file never run side by side.  The batch's other steps, the
// deferred flush and naming of a group's files, are its own (a file system
// it puts between each conversion and this one).
#pragma once

#include <string>

#include "platform/files/file_system.h"

class BatchFileSystem : public FileSystem {
 public:
  // A key that two names have in common when they stand for the same file,
  // once symbolic links are followed (hard links too, for a file that is
  // there); two names that differ only in case may share it.  Called from
  // several threads at once.
  virtual std::string identity_of(const std::string& name) = 0;
};

// The system's file system, as a batch uses it.
BatchFileSystem& system_batch_file_system();
