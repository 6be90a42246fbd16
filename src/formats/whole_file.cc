#include "chtconv/whole_file.h"

#include <algorithm>
#include <array>
#include <new>

#include "chtconv/text_list.h"
#include "chtconv/work_file.h"
#include "formats/record_rendering.h"

namespace chtconv {
inline namespace v1 {

namespace {

template <typename Record, std::size_t kSize>
void decode_records(ByteView bytes, std::int32_t count, std::vector<Record>& records) {
  records.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    records.push_back(decode_record(bytes.subspan(kHeaderSize + i * kSize).template first<kSize>()));
}

CheatFileStatus status_of(const HeaderDecoding& head, std::size_t size, std::int32_t held) {
  if (size < kHeaderSize)
    return CheatFileStatus::kNotACheatFile;
  if (head.error == CheatFileError::kUnknownVersion)
    return CheatFileStatus::kUnknownVersion;
  return held < head.header.count ? CheatFileStatus::kFewerRecords : CheatFileStatus::kWhole;
}

template <typename Record, std::size_t kSize>
unsigned char* encode_records(unsigned char* at, const std::vector<Record>& records) {
  for (const Record& record : records) {
    encode_record(record, std::span<unsigned char, kSize>(at, kSize));
    at += kSize;
  }
  return at;
}

// Room at the end of out for `most` bytes, written by render, which
// returns how many it wrote: out keeps those.
template <std::size_t kMost, typename Render>
void append_rendered(std::string& out, Render render) {
  std::size_t at = out.size();
  out.resize(at + kMost);
  out.resize(at + render(std::span<char, kMost>(out.data() + at, kMost)));
}

template <typename Record>
void append_blocks(std::string& out, const std::vector<Record>& records, LineEnd line_end) {
  BlockIndex index(1, static_cast<std::int32_t>(records.size()));
  for (const Record& record : records) {
    Record exported = as_exported(record);
    append_rendered<kWorkBlockMostBytes>(out, [&](std::span<char, kWorkBlockMostBytes> room) {
      return render_work_block(exported, index, line_end, room);
    });
    index.count_up();
  }
}

template <typename Record>
void append_lines(std::string& out, const std::vector<Record>& records, LineEnd line_end) {
  for (const Record& record : records) {
    Record exported = as_exported(record);
    append_rendered<kTextLineMostBytes>(
        out, [&](std::span<char, kTextLineMostBytes> room) { return render_text_line(exported, line_end, room); });
  }
}

template <typename Reader>
TextFormRead read_whole(ByteView bytes) {
  TextFormCollector collector;
  Reader reader(collector);
  if (reader.feed(bytes) == ReadStatus::kOutOfMemory || reader.finish() == ReadStatus::kOutOfMemory)
    throw std::bad_alloc();
  return std::move(collector.read);
}

}  // namespace

CheatFile decode_cheat_file(ByteView bytes) {
  HeaderDecoding head = decode_header(bytes);
  std::int32_t held = records_held(head.header, bytes.size());
  CheatFile file;
  file.header = head.header;
  file.status = status_of(head, bytes.size(), held);
  if (head.header.version == 0)
    decode_records<CheatRecordV0, kRecordV0Size>(bytes, held, file.records_v0);
  else if (head.header.version == 1)
    decode_records<CheatRecordV1, kRecordV1Size>(bytes, held, file.records_v1);
  return file;
}

CheatFile cheat_file_of(std::vector<CheatRecordV1> records) {
  CheatFile file;
  file.header.version = 1;
  file.header.count = static_cast<std::int32_t>(records.size());
  file.records_v1 = std::move(records);
  return file;
}

std::size_t encoded_size(const CheatFile& file) {
  if (file.header.version == 0)
    return kHeaderSize + file.records_v0.size() * kRecordV0Size;
  if (file.header.version == 1)
    return kHeaderSize + file.records_v1.size() * kRecordV1Size;
  return kHeaderSize;
}

std::size_t encode_cheat_file(const CheatFile& file, std::span<unsigned char> out) {
  std::size_t size = encoded_size(file);
  if (out.size() < size)
    return 0;
  CheatHeader header = file.header;
  std::size_t count = (size - kHeaderSize) / std::max<std::size_t>(record_size(header.version), 1);
  if (count > 0 || header.count > 0)
    header.count = static_cast<std::int32_t>(count);
  std::array<unsigned char, kHeaderSize> head = encode_header(header);
  unsigned char* at = std::copy(head.begin(), head.end(), out.data());
  if (header.version == 0)
    encode_records<CheatRecordV0, kRecordV0Size>(at, file.records_v0);
  else if (header.version == 1)
    encode_records<CheatRecordV1, kRecordV1Size>(at, file.records_v1);
  return size;
}

std::vector<unsigned char> encode_cheat_file(const CheatFile& file) {
  std::vector<unsigned char> bytes(encoded_size(file));
  static_cast<void>(encode_cheat_file(file, bytes));
  return bytes;
}

void make_exported(CheatRecordV0& record) { trim_name_tail(record); }

void make_exported(CheatRecordV1& record) {
  if (record.width_code < 0 || record.width_code > 4) {
    auto value = static_cast<std::uint32_t>(record.value);
    int non_zero_bytes = 0;
    while (non_zero_bytes < 4 && ((value >> (8 * non_zero_bytes)) & 0xffu) != 0)
      ++non_zero_bytes;
    record.width_code = static_cast<std::int8_t>(non_zero_bytes - 1);
  }
  trim_name_tail(record);
}

CheatRecordV0 as_exported(const CheatRecordV0& record) {
  CheatRecordV0 exported = record;
  make_exported(exported);
  return exported;
}

CheatRecordV1 as_exported(const CheatRecordV1& record) {
  CheatRecordV1 exported = record;
  make_exported(exported);
  return exported;
}

void append_work_file(std::string& out, const CheatFile& file, std::string_view shown_name, LineEnd line_end) {
  std::int32_t version = file.header.version;
  if (version != 0 && version != 1)
    return;
  append_work_file_head(out, version, shown_name, line_end);
  if (version == 0)
    append_blocks(out, file.records_v0, line_end);
  else
    append_blocks(out, file.records_v1, line_end);
  append_work_file_tail(out, line_end);
}

void append_text_list(std::string& out, const CheatFile& file, LineEnd line_end) {
  if (file.header.version == 0)
    append_lines(out, file.records_v0, line_end);
  else if (file.header.version == 1)
    append_lines(out, file.records_v1, line_end);
}

void append_work_file_head(std::string& out, std::int32_t version, std::string_view cheat_file_name, LineEnd line_end) {
  std::size_t at = out.size();
  out.resize(at + render_work_file_head(version, cheat_file_name, line_end, {}));
  static_cast<void>(render_work_file_head(version, cheat_file_name, line_end, std::span<char>(out).subspan(at)));
}

void append_work_file_tail(std::string& out, LineEnd line_end) {
  append_rendered<kWorkFileTailMostBytes>(
      out, [&](std::span<char, kWorkFileTailMostBytes> room) { return render_work_file_tail(line_end, room); });
}

TextFormRead read_work_file(ByteView bytes) { return read_whole<WorkFileReader>(bytes); }
TextFormRead read_text_list(ByteView bytes) { return read_whole<TextListReader>(bytes); }

}  // namespace v1
}  // namespace chtconv
