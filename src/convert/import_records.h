// What both imports do around their reading of records: the backup of an
// existing target, the source opened in text mode, and the target written
// complete or not at all, with a line for whatever fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "convert/source_name.h"
#include "formats/record_sink.h"
#include "platform/input_file.h"

// The names an import reads and writes: its source, the cheat file it
// replaces and that file's backup.
struct ImportNames {
  SourceName source;
  std::string target;
  std::string backup;
};

// Reads the records of a source, handing each to the sink.
using RecordReader = std::function<void(InputFile& source, const RecordSink& sink)>;

// Runs after the import's progress line.  0 when the target was written;
// -1 when the backup, the source or the target failed.
int import_records(FileSystem& files, const ImportNames& names, std::int32_t provisional_count,
                   const RecordReader& read_records);
