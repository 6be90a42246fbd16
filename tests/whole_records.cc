#include "whole_records.h"

#include "formats/text_list.h"
#include "formats/work_file.h"

namespace {

template <typename Record>
void append_line(std::string& out, const Record& record) {
  char line[kTextLineMostBytes];
  out.append(line, render_text_line(line, record, "\n"));
}

template <typename Record>
std::string formatted(const Record& record) {
  std::string line;
  append_line(line, record);
  line.pop_back();
  return line;
}

template <typename Record>
void append_block(std::string& out, const Record& record, std::int32_t index, std::int32_t total) {
  char block[kWorkBlockMostBytes];
  out.append(block, render_work_block(block, record, block_index(index, total), "\n"));
}

}  // namespace

CheatReadResult read_cheat_file(FileSystem& files, const std::string& path, CheatFile* file) {
  *file = CheatFile();
  CheatFileReader reader;
  CheatReadResult result = open_cheat_file(files, path, reader);
  file->header = reader.header;
  if (result != CheatReadResult::kRead)
    return result;
  CheatRecordV0 v0;
  while (reader.header.version == 0 && next_record(reader, v0))
    file->records_v0.push_back(v0);
  CheatRecordV1 v1;
  while (reader.header.version == 1 && next_record(reader, v1))
    file->records_v1.push_back(v1);
  return reader.input.failed() ? CheatReadResult::kReadFailed : CheatReadResult::kRead;
}

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes) {
  CheatRecordV0 record;
  decode_record_v0(bytes.data(), record);
  return record;
}

CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes) {
  CheatRecordV1 record;
  decode_record_v1(bytes.data(), record);
  return record;
}

RecordV1Bytes encode_record_v1(const CheatRecordV1& record) {
  RecordV1Bytes bytes{};
  encode_record_v1(record, bytes.data());
  return bytes;
}

std::string format_text_line(const CheatRecordV0& record) { return formatted(record); }
std::string format_text_line(const CheatRecordV1& record) { return formatted(record); }

void append_text_line(std::string& out, const CheatRecordV0& record) { append_line(out, record); }
void append_text_line(std::string& out, const CheatRecordV1& record) { append_line(out, record); }

void append_work_block(std::string& out, const CheatRecordV0& record, std::int32_t index, std::int32_t total) {
  append_block(out, record, index, total);
}

void append_work_block(std::string& out, const CheatRecordV1& record, std::int32_t index, std::int32_t total) {
  append_block(out, record, index, total);
}
