// The work file: the text form of a cheat file meant for editing by hand.
// A version line and a source line, then a block of lines per record
// (separator, index, separator, name, address, value, flags), then a
// separator and "#EOF".
//
// The reader takes every line after the first that does not begin with '#'
// as a field line, in a fixed cycle of four: name, address, value, flags.
// Each flags line completes one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cheat_file.h"

// The reader takes a line in pieces of at most this many bytes.
constexpr std::size_t kWorkFilePieceLimit = 79;
// Characters of a value line that are kept until its flags line.
constexpr std::size_t kValueTextLimit = 49;

std::string work_file_head(std::int32_t version, std::string_view cheat_file_name);
std::string work_file_tail();

// A record's block, appended to out.  index counts from 1.
void append_work_block(std::string& out, const CheatRecordV0& record, std::int32_t index, std::int32_t total);
void append_work_block(std::string& out, const CheatRecordV1& record, std::int32_t index, std::int32_t total);

enum class WorkFilePosition { kName, kAddress, kValue, kFlags };

struct WorkFileCycle {
  WorkFilePosition position = WorkFilePosition::kName;
  CheatRecordV1 record;
  std::string value_text;
};

// Takes the next piece after the first line.  Returns true when the piece
// was a flags line and so completed cycle.record.
bool take_work_file_line(WorkFileCycle& cycle, std::string_view piece);
