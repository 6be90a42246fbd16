// Import of a text list into a new VER1 cheat file.
#pragma once

#include <string>

#include "convert/import_frame.h"
#include "convert/source_name.h"

// 0 when the cheat file was written; -1 when the source could not be read,
// the backup of an existing target failed, or the target could not be
// written.  The target is replaced only by a complete file.
int import_text_list(FileSystem& files, const SourceName& source, const std::string& target);

// The records of the source, in order, each handed to the sink as it is read.
void read_text_list_records(InputFile& source, const RecordSink& sink);
