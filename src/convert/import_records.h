// What both imports do around their reading of records: the backup of an
// existing target, the source opened in text mode, and the target written
// complete or not at all, with a line for whatever fails.
#pragma once

#include <cstdint>
#include <new>
#include <span>
#include <string>

#include <chtconv/text_form.h>

#include "convert/conversion_status.h"
#include "convert/event.h"
#include "convert/record_sink.h"
#include "convert/source_name.h"
#include "platform/files/input_file.h"
#include "platform/threads/worker_pool.h"

// The names an import reads and writes: its source, the cheat file it
// replaces and that file's backup.
struct ImportNames {
  SourceName source;
  std::string target;
  std::string backup;
};

// Reads the records of a source, handing each to the handler; a reader
// that parses on threads takes those of `parses`, when there are any.
using RecordReader = void (*)(InputFile& source, RecordSink& handler, WorkerPool* parses);

// A RecordReader for either reader of the library: the source's bytes fed
// as they are read.  Without the memory for the reader, std::bad_alloc.
template <typename Reader>
void feed_source(InputFile& source, RecordSink& handler, WorkerPool* /*parses*/ = nullptr) {
  Reader reader(handler);
  for (std::span<char> chunk = source.buffered(); !chunk.empty(); chunk = source.buffered()) {
    if (reader.feed(chtconv::bytes_of({chunk.data(), chunk.size()})) != chtconv::ReadStatus::kReading)
      throw std::bad_alloc();
    source.consume(chunk.size());
  }
  if (reader.finish() != chtconv::ReadStatus::kFinished)
    throw std::bad_alloc();
}

// Runs after the import's progress line, and reports the warnings about
// the source after its other lines.  kDone when the target was written.
ConversionStatus import_records(FileSystem& files, EventSink& events, const ImportNames& names,
                                std::int32_t provisional_count, RecordReader read_records);
