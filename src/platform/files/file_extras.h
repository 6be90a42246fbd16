// What Linux offers beyond POSIX for writing files well, behind plain
// functions: each has a portable fallback for a system (or a build) without
// it, and the callers work either way, only slower or with less kept.
// Used by the POSIX part of the platform layer alone.
#pragma once

#include <string>

// The folder `name` of the folder `at` (AT_FDCWD: the current one), opened
// only to name files in it and to look at it, never through a symbolic
// link; -1 with errno set (ENOTDIR for a name that is no folder).  Open for
// reading, so that it can be flushed; on Linux, a folder this process may
// not read is opened without that right (and cannot be flushed through it).
int open_folder_for_names(int at, const char* name);

// A file without a name in the open folder, open for writing, or -1 (errno
// set) where the system or its file system has none.
int open_unnamed_file(int folder);

// Gives the unnamed file fd the name `name` in the open folder; the name
// must not exist yet.
bool link_unnamed_file(int fd, int folder, const std::string& name);

enum class SystemCopy {
  kDone,
  // Not possible for this pair of files: the caller reads and writes.
  kNotPossible,
  kFailed,
};

// Copies the rest of `from` to the end of `to` inside the system.
SystemCopy copy_rest_by_system(int from, int to);

// Asks the system to begin writing what the file holds to the disk, without
// waiting: the flush before it is named then has little left to do.
void start_writeback(int fd);

// A descriptor that holds the file of `name` in the open folder (the name
// itself, not a symbolic link's file) without reading or writing it, so
// that a rename over the name leaves the old file to be freed when the
// descriptor is closed; -1 when it cannot be held.
int open_to_hold(int folder, const std::string& name);

// Copies the extended attributes of `from`, an open file (one open_to_hold
// gave too), to the open file `to`; the access ACL is one of them.  From -1
// nothing is copied, and `to` keeps no access ACL.  Never by a name: what
// is copied is what the caller holds.  What the file system or this
// process may not set is left out.  False only when an access ACL could
// not be copied: the new file's permission bits would then not say who may
// use it.
bool copy_extended_attributes(int from, int to);
