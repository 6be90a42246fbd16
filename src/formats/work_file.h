// The work file: the text form of a cheat file meant for editing by hand.
// A version line and a source line, then a block of lines per record
// (separator, index, separator, name, address, value, flags), then a
// separator and "#EOF".
//
// The reader takes every line after the first that does not begin with '#'
// as a field line, in a fixed cycle of four: name, address, value, flags.
// Each flags line completes one record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cheat_file.h"
#include "formats/record_sink.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"

// Characters of a value line that are kept until its flags line.
constexpr std::size_t kValueTextLimit = 49;

std::string work_file_head(std::int32_t version, std::string_view cheat_file_name);
std::string work_file_tail();

// The "i/N" of a block's index line, kept as text and counted up, so that
// the export formats no number for it.
struct BlockIndex {
  // i, then "/N"; digits is the length of i.
  std::array<char, 24> text{};
  std::size_t digits = 0;
  std::size_t length = 0;
};

// index counts from 1.
BlockIndex block_index(std::int32_t index, std::int32_t total);
void count_up(BlockIndex& index);

// Most bytes a rendered block takes, each line end and each line feed
// inside the name stored in two bytes.
constexpr std::size_t kWorkBlockMostBytes = 320;

// The record's block, its lines ended by line_end, written at out; each line
// feed inside the name is written as line_end too.  Returns the end.
char* render_work_block(char* out, const CheatRecordV0& record, const BlockIndex& index, std::string_view line_end);
char* render_work_block(char* out, const CheatRecordV1& record, const BlockIndex& index, std::string_view line_end);

enum class WorkFilePosition { kName, kAddress, kValue, kFlags };

struct WorkFileCycle {
  WorkFilePosition position = WorkFilePosition::kName;
  CheatRecordV1 record;
  // The value line, kept until the flags line.
  std::array<char, kValueTextLimit> value_text{};
  std::size_t value_length = 0;
};

// Takes the next piece after the first line, as read and as seen (up to its
// first zero byte).  Returns true when the piece was a flags line and so
// completed cycle.record.
bool take_work_file_line(WorkFileCycle& cycle, std::string_view piece, std::string_view line);
// The same, with what is seen of the piece found here.
inline bool take_work_file_line(WorkFileCycle& cycle, std::string_view piece) {
  return take_work_file_line(cycle, piece, piece.substr(0, piece.find('\0')));
}

// The records of a source opened in text mode, in order, each handed to
// the sink as it is read.
void read_work_file_records(InputFile& source, const RecordSink& sink);
