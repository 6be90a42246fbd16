#include "whole_records.h"

#include <span>
#include <type_traits>

#include <gtest/gtest.h>

#include <chtconv/text_list.h>
#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>

#include "formats/record_rendering.h"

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

// The whole text at once is the library's whole-file call; chunks are fed.
template <typename Reader>
TextRead read_text(std::string_view text, std::size_t chunk_size) {
  if (chunk_size == 0) {
    if constexpr (std::is_same_v<Reader, chtconv::WorkFileReader>)
      return chtconv::read_work_file(chtconv::bytes_of(text));
    else
      return chtconv::read_text_list(chtconv::bytes_of(text));
  }
  chtconv::TextFormCollector collect;
  Reader reader(collect);
  for (std::size_t at = 0; at < text.size(); at += chunk_size)
    EXPECT_EQ(reader.feed(chtconv::bytes_of(text.substr(at, chunk_size))), chtconv::ReadStatus::kReading);
  EXPECT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
  return std::move(collect.read);
}

}  // namespace

void chtconv::PrintTo(const Finding& finding, std::ostream* out) {
  *out << "{kind " << static_cast<int>(finding.kind) << ", line " << finding.line << "}";
}

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes) { return chtconv::decode_record(bytes); }

CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes) { return chtconv::decode_record(bytes); }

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
  std::string head;
  chtconv::append_work_file_head(head, version, cheat_file_name, chtconv::LineEnd::kLf);
  return head;
}

std::string work_file_tail() {
  std::string tail;
  chtconv::append_work_file_tail(tail, chtconv::LineEnd::kLf);
  return tail;
}

TextRead read_work_file_text(std::string_view text, std::size_t chunk_size) {
  return read_text<chtconv::WorkFileReader>(text, chunk_size);
}

TextRead read_text_list_text(std::string_view text, std::size_t chunk_size) {
  return read_text<chtconv::TextListReader>(text, chunk_size);
}
