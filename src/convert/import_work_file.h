// Import of a work file into a new VER1 cheat file.
#pragma once

#include <string>

#include "convert/import_records.h"
#include "platform/file_system.h"

// 0 when the cheat file was written; -1 when the source could not be read,
// the backup of an existing target failed, or the target could not be
// written.  The target is replaced only by a complete file.
int import_work_file(FileSystem& files, const ImportNames& names);
