// What tests and fuzz targets use to look at records whole, beside the
// streaming readers and renderers the program uses: a cheat file read into
// memory, records from and to their byte arrays, and a record's text-list
// line and work-file block as strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/cheat_file.h"
#include "platform/file_system.h"

// A cheat file as read: the header and the whole records that it holds, at
// most `count` of them, of the type its version selects.
struct CheatFile {
  CheatHeader header;
  std::vector<CheatRecordV0> records_v0;
  std::vector<CheatRecordV1> records_v1;
};

// Reads the whole cheat file.  A file shorter than its header reads as if the
// missing bytes were zero; a part of a record at the end is left out.
CheatReadResult read_cheat_file(FileSystem& files, const std::string& path, CheatFile* file);

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes);
CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes);
RecordV1Bytes encode_record_v1(const CheatRecordV1& record);

// The record's text-list line without its line feed.
std::string format_text_line(const CheatRecordV0& record);
std::string format_text_line(const CheatRecordV1& record);

// The record's text-list line, or its work-file block, with line feeds for
// line ends, appended to out.
void append_text_line(std::string& out, const CheatRecordV0& record);
void append_text_line(std::string& out, const CheatRecordV1& record);
void append_work_block(std::string& out, const CheatRecordV0& record, std::int32_t index, std::int32_t total);
void append_work_block(std::string& out, const CheatRecordV1& record, std::int32_t index, std::int32_t total);
