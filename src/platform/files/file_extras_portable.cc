// The portable part of file_extras.h, for a POSIX system without Linux's
// extras (or a build told to do without them): named temporary files, copies
// by reading and writing, no early write-back, no extended attributes.

#include <fcntl.h>
#include <cerrno>

#include "platform/files/file_extras.h"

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

// Opened for reading, where this process may read it; never blocking, and
// never made the controlling terminal, should the name have become a
// device since it was looked at.
int open_to_hold(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
}

bool copy_extended_attributes(int /*from*/, int /*to*/) { return true; }
