#include "whole_records.h"

#include <span>

#include <chtconv/text_list.h>
#include <chtconv/work_file.h>

namespace {

template <typename Record>
void append_line(std::string& out, const Record& record) {
  std::array<char, chtconv::kTextLineMostBytes> line{};
  out.append(line.data(), chtconv::render_text_line(record, chtconv::LineEnd::kLf, line));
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
  std::array<char, chtconv::kWorkBlockMostBytes> block{};
  out.append(block.data(),
             chtconv::render_work_block(record, chtconv::BlockIndex(index, total), chtconv::LineEnd::kLf, block));
}

class Collect : public chtconv::RecordHandler {
 public:
  explicit Collect(TextRead& read) : read_(read) {}
  void record(const CheatRecordV1& record) override { read_.records.push_back(record); }
  void finding(const Finding& finding) override { read_.findings.push_back(finding); }

 private:
  TextRead& read_;
};

template <typename Reader>
TextRead read_text(std::string_view text, std::size_t chunk_size) {
  TextRead read;
  Collect collect(read);
  Reader reader(collect);
  if (chunk_size == 0)
    chunk_size = text.size() + 1;
  for (std::size_t at = 0; at < text.size(); at += chunk_size)
    reader.feed(std::span(text.data() + at, std::min(chunk_size, text.size() - at)));
  reader.finish();
  return read;
}

}  // namespace

void chtconv::PrintTo(const Finding& finding, std::ostream* out) {
  *out << "{kind " << static_cast<int>(finding.kind) << ", line " << finding.line << "}";
}

CheatReadResult read_cheat_file(FileSystem& files, const std::string& path, CheatFile* file) {
  *file = CheatFile();
  CheatFileReader reader;
  CheatReadResult result = reader.open(files, path);
  file->header = reader.header();
  if (result != CheatReadResult::kRead)
    return result;
  CheatRecordV0 v0;
  while (reader.header().version == 0 && reader.next(v0))
    file->records_v0.push_back(v0);
  CheatRecordV1 v1;
  while (reader.header().version == 1 && reader.next(v1))
    file->records_v1.push_back(v1);
  return reader.failed() ? CheatReadResult::kReadFailed : CheatReadResult::kRead;
}

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes) {
  CheatRecordV0 record;
  chtconv::decode_record(bytes, record);
  return record;
}

CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes) {
  CheatRecordV1 record;
  chtconv::decode_record(bytes, record);
  return record;
}

RecordV1Bytes encode_record_v1(const CheatRecordV1& record) {
  RecordV1Bytes bytes{};
  chtconv::encode_record(record, bytes);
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

std::string work_file_head(std::int32_t version, std::string_view cheat_file_name) {
  std::string head(chtconv::render_work_file_head(version, cheat_file_name, chtconv::LineEnd::kLf, {}), '\0');
  chtconv::render_work_file_head(version, cheat_file_name, chtconv::LineEnd::kLf, head);
  return head;
}

std::string work_file_tail() {
  std::array<char, chtconv::kWorkFileTailMostBytes> tail{};
  return {tail.data(), chtconv::render_work_file_tail(chtconv::LineEnd::kLf, tail)};
}

TextRead read_work_file_text(std::string_view text, std::size_t chunk_size) {
  return read_text<chtconv::WorkFileReader>(text, chunk_size);
}

TextRead read_text_list_text(std::string_view text, std::size_t chunk_size) {
  return read_text<chtconv::TextListReader>(text, chunk_size);
}
