// The names of a naming run given side by side: each file's rename or link
// waits for the system (the folder's lock, the journal), and a run's files
// touch different names, so they are given on the executor's naming
// threads and this one together, then made durable with one folder flush
// after.  What each file does when it is named (its old file freed off the
// thread, its folder noted for the flush) is the file system's, and safe
// from several threads at once.
#pragma once

#include <span>
#include <vector>

#include "platform/file_system.h"

// Gives each file its name, with files' executor (all of them here when it
// has none), and waits until every one has been tried; given[i] tells
// whether files_to_name[i] took its name.  The caller says what failed, in
// its own order.  When giving a name throws (a file system that needs
// memory for it and has none), the others are still tried, and the
// exception of the first such file in the list is thrown here after.
std::vector<bool> give_names(const FileSystem& files, std::span<PendingFile* const> files_to_name);
