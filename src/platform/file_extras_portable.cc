// The portable part of file_extras.h, for a POSIX system without Linux's
// extras (or a build told to do without them): named temporary files, copies
// by reading and writing, no early write-back, no extended attributes.

#include <fcntl.h>
#include <cerrno>

#include "platform/file_extras.h"

int open_folder_for_names(int at, const char* name) {
  return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int open_unnamed_file(int /*folder*/) {
  errno = EOPNOTSUPP;
  return -1;
}

bool link_unnamed_file(int /*fd*/, int /*folder*/, const std::string& /*name*/) {
  errno = EOPNOTSUPP;
  return false;
}

SystemCopy copy_rest_by_system(int /*from*/, int /*to*/) { return SystemCopy::kNotPossible; }

void start_writeback(int /*fd*/) {}

bool copy_extended_attributes(int /*from*/, const std::string& /*from_name*/, int /*to*/) { return true; }
