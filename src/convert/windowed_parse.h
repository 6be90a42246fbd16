// Reading a large source's records on the parse pool: the source is read in
// windows, each cut at a line start where a reader may start on its own,
// and each window is parsed on a thread of the pool while the next are
// read.  A window's records are encoded as the cheat file holds them on the
// thread that read them; a work file's blocks in the export's form are
// decoded on a fast path of their own (formats/work_file_fast_reader.h).  They and the findings are handed on, on the
// caller's thread, in the order and with the lines the serial reader gives
// them, only grouped by window: a finding may come after records that
// followed its line.
//
// A text list is cut after any line feed, its lines being independent.  A
// work file is cut where a plain separator line begins; a window is parsed on the
// guess that the block before that line ended in step, and the guess is
// checked against the window before when that one is parsed: a window
// guessed wrong, or cut inside a line, is read on by the reader of the
// window before, on the caller's thread, as the serial reader would.  At
// most a fixed number of windows are in memory at a time.
#pragma once

#include <cstddef>

#include "convert/record_sink.h"
#include "platform/files/input_file.h"
#include "platform/threads/worker_pool.h"

// Sources smaller than this are read serially, with no thread involved.
inline constexpr std::size_t kParseInWindowsFrom = std::size_t{1024} * 1024;

// RecordReaders for import_records: windows parsed on the threads of
// `parses`, or the source read serially when there are none.
void read_text_list_in_windows(InputFile& source, RecordSink& handler, WorkerPool* parses);
void read_work_file_in_windows(InputFile& source, RecordSink& handler, WorkerPool* parses);

// The same with windows of a size of the caller's choosing, and a source of
// any size read in them.  Returns how many parts it was read in: windows
// parsed on their own, the rest read on from the window before.
std::size_t read_text_list_in_windows(InputFile& source, RecordSink& handler, std::size_t window_bytes,
                                      WorkerPool& parses);
std::size_t read_work_file_in_windows(InputFile& source, RecordSink& handler, std::size_t window_bytes,
                                      WorkerPool& parses);
