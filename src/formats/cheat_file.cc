#include "formats/cheat_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/input_file.h"

namespace {

std::uint32_t load_u32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t load_i32(const unsigned char* bytes) { return static_cast<std::int32_t>(load_u32(bytes)); }

void store_u32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
  bytes[2] = static_cast<unsigned char>(value >> 16);
  bytes[3] = static_cast<unsigned char>(value >> 24);
}

std::string_view as_chars(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

template <typename Record, std::size_t kSize>
bool read_records(InputFile& input, std::int32_t count, std::vector<Record>* records,
                  Record (*decode)(const std::array<unsigned char, kSize>&)) {
  if (count <= 0)
    return true;
  // Room for the records the file can hold, never for what the header claims.
  long long size = input.regular_file_size();
  if (size > static_cast<long long>(kHeaderSize)) {
    long long present = (size - static_cast<long long>(kHeaderSize)) / static_cast<long long>(kSize);
    records->reserve(static_cast<std::size_t>(std::min<long long>(present, count)));
  }
  std::array<unsigned char, kSize> bytes{};
  for (std::int32_t i = 0; i < count; ++i) {
    if (input.read(reinterpret_cast<char*>(bytes.data()), kSize) != kSize)
      break;
    records->push_back(decode(bytes));
  }
  return !input.failed();
}

}  // namespace

CheatHeader decode_header(const HeaderBytes& bytes) {
  CheatHeader header;
  header.version = load_i32(bytes.data());
  header.count = load_i32(bytes.data() + 4);
  header.reserved1 = load_u32(bytes.data() + 8);
  header.reserved2 = load_u32(bytes.data() + 12);
  return header;
}

HeaderBytes encode_header(const CheatHeader& header) {
  HeaderBytes bytes{};
  store_u32(bytes.data(), static_cast<std::uint32_t>(header.version));
  store_u32(bytes.data() + 4, static_cast<std::uint32_t>(header.count));
  store_u32(bytes.data() + 8, header.reserved1);
  store_u32(bytes.data() + 12, header.reserved2);
  return bytes;
}

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes) {
  CheatRecordV0 record;
  std::memcpy(record.name.data(), bytes.data(), kNameSizeV0);
  record.address = load_i32(bytes.data() + 16);
  record.value = bytes[20];
  record.option = static_cast<std::int8_t>(bytes[21]);
  record.hex_view = static_cast<std::int8_t>(bytes[22]);
  record.reserved = bytes[23];
  return record;
}

CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes) {
  CheatRecordV1 record;
  std::memcpy(record.name.data(), bytes.data(), kNameSizeV1);
  record.reserved = {bytes[34], bytes[35]};
  record.address = load_i32(bytes.data() + 36);
  record.value = load_i32(bytes.data() + 40);
  record.option = static_cast<std::int8_t>(bytes[44]);
  record.hex_view = static_cast<std::int8_t>(bytes[45]);
  record.width_code = static_cast<std::int8_t>(bytes[46]);
  record.reserved_end = bytes[47];
  return record;
}

RecordV1Bytes encode_record_v1(const CheatRecordV1& record) {
  RecordV1Bytes bytes{};
  std::memcpy(bytes.data(), record.name.data(), kNameSizeV1);
  bytes[34] = record.reserved[0];
  bytes[35] = record.reserved[1];
  store_u32(bytes.data() + 36, static_cast<std::uint32_t>(record.address));
  store_u32(bytes.data() + 40, static_cast<std::uint32_t>(record.value));
  bytes[44] = static_cast<unsigned char>(record.option);
  bytes[45] = static_cast<unsigned char>(record.hex_view);
  bytes[46] = static_cast<unsigned char>(record.width_code);
  bytes[47] = record.reserved_end;
  return bytes;
}

CheatReadResult read_cheat_file(const std::string& path, CheatFile* file) {
  *file = CheatFile();
  InputFile input;
  if (!input.open(path))
    return CheatReadResult::kCannotOpen;
  HeaderBytes header_bytes{};
  input.read(reinterpret_cast<char*>(header_bytes.data()), kHeaderSize);
  if (input.failed())
    return CheatReadResult::kReadFailed;
  file->header = decode_header(header_bytes);
  bool read_ok = true;
  switch (file->header.version) {
    case 0: read_ok = read_records(input, file->header.count, &file->records_v0, decode_record_v0); break;
    case 1: read_ok = read_records(input, file->header.count, &file->records_v1, decode_record_v1); break;
    default: return CheatReadResult::kUnknownVersion;
  }
  return read_ok ? CheatReadResult::kRead : CheatReadResult::kReadFailed;
}

bool CheatFileWriter::create(const std::string& path, std::int32_t provisional_count) {
  count_ = 0;
  if (!file_.create(path))
    return false;
  CheatHeader header;
  header.version = 1;
  header.count = provisional_count;
  HeaderBytes bytes = encode_header(header);
  file_.write(as_chars(bytes.data(), bytes.size()));
  return true;
}

void CheatFileWriter::write_record(const CheatRecordV1& record) {
  RecordV1Bytes bytes = encode_record_v1(record);
  file_.write(as_chars(bytes.data(), bytes.size()));
  ++count_;
}

bool CheatFileWriter::finish() {
  unsigned char count_bytes[4];
  store_u32(count_bytes, static_cast<std::uint32_t>(count_));
  file_.overwrite_at(4, as_chars(count_bytes, sizeof count_bytes));
  return file_.commit(Durability::kSynced);
}
