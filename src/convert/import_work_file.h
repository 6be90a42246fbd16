// Import of a work file into a new VER1 cheat file.
#pragma once

#include <string>

#include "convert/import_records.h"
#include "platform/files/file_system.h"

// kDone when the cheat file was written; a failure when the source could
// not be read, the backup of an existing target failed, or the target
// could not be written.  The target is replaced only by a complete file.
ConversionStatus import_work_file(FileSystem& files, EventSink& events, const ImportNames& names);
