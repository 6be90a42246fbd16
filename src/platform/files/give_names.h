// The names of a naming run given side by side, then made durable with
// one folder flush after.  A folder takes one new name at a time (the
// system's lock on it), but what each name needs beside that (the old file
// held, the file's descriptor closed, its folder noted) overlaps another
// name's on the executor's naming lane and this thread.  What each file
// does when it is named is the file system's, and safe from several
// threads at once.
#pragma once

#include <span>
#include <vector>

#include "platform/files/file_system.h"

// Gives each file its name, on files' executor and here (all of them here
// when it has none), and waits until every one has been tried, never for a
// thread of the lane that has not come; given[i] tells whether
// files_to_name[i] took its name.  The caller says what failed, in
// its own order.  When giving a name throws (a file system that needs
// memory for it and has none), the others are still tried, and the
// exception of the first such file in the list is thrown here after.
std::vector<bool> give_names(const FileSystem& files, std::span<PendingFile* const> files_to_name);
