#include "chtconv/cheat_file.h"

#include <algorithm>
#include <cstring>

#include "formats/cheat_name.h"

namespace chtconv {
inline namespace v1 {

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

}  // namespace

HeaderDecoding decode_header(std::span<const unsigned char> bytes) {
  std::array<unsigned char, kHeaderSize> whole{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kHeaderSize), whole.begin());
  HeaderDecoding decoding;
  decoding.header.version = load_i32(whole.data());
  decoding.header.count = load_i32(whole.data() + 4);
  decoding.header.reserved1 = load_u32(whole.data() + 8);
  decoding.header.reserved2 = load_u32(whole.data() + 12);
  if (decoding.header.version != 0 && decoding.header.version != 1)
    decoding.error = CheatFileError::kUnknownVersion;
  return decoding;
}

std::array<unsigned char, kHeaderSize> encode_header(const CheatHeader& header) {
  std::array<unsigned char, kHeaderSize> bytes{};
  store_u32(bytes.data(), static_cast<std::uint32_t>(header.version));
  store_u32(bytes.data() + 4, static_cast<std::uint32_t>(header.count));
  store_u32(bytes.data() + 8, header.reserved1);
  store_u32(bytes.data() + 12, header.reserved2);
  return bytes;
}

std::size_t record_size(std::int32_t version) {
  if (version == 0)
    return kRecordV0Size;
  return version == 1 ? kRecordV1Size : 0;
}

std::int32_t records_held(const CheatHeader& header, std::uint64_t file_size) {
  std::size_t size = record_size(header.version);
  if (header.count <= 0 || size == 0 || file_size < kHeaderSize)
    return 0;
  std::uint64_t present = (file_size - kHeaderSize) / size;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(present, static_cast<std::uint64_t>(header.count)));
}

CheatRecordV0 decode_record(std::span<const unsigned char, kRecordV0Size> bytes) {
  CheatRecordV0 record;
  std::memcpy(record.name.data(), bytes.data(), kNameSizeV0);
  record.address = load_i32(bytes.data() + 16);
  record.value = bytes[20];
  record.option = static_cast<std::int8_t>(bytes[21]);
  record.hex_view = static_cast<std::int8_t>(bytes[22]);
  record.reserved = bytes[23];
  return record;
}

CheatRecordV1 decode_record(std::span<const unsigned char, kRecordV1Size> bytes) {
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

void encode_record(const CheatRecordV0& record, std::span<unsigned char, kRecordV0Size> bytes) {
  std::memcpy(bytes.data(), record.name.data(), kNameSizeV0);
  store_u32(bytes.data() + 16, static_cast<std::uint32_t>(record.address));
  bytes[20] = record.value;
  bytes[21] = static_cast<unsigned char>(record.option);
  bytes[22] = static_cast<unsigned char>(record.hex_view);
  bytes[23] = record.reserved;
}

void encode_record(const CheatRecordV1& record, std::span<unsigned char, kRecordV1Size> bytes) {
  std::memcpy(bytes.data(), record.name.data(), kNameSizeV1);
  bytes[34] = record.reserved[0];
  bytes[35] = record.reserved[1];
  store_u32(bytes.data() + 36, static_cast<std::uint32_t>(record.address));
  store_u32(bytes.data() + 40, static_cast<std::uint32_t>(record.value));
  bytes[44] = static_cast<unsigned char>(record.option);
  bytes[45] = static_cast<unsigned char>(record.hex_view);
  bytes[46] = static_cast<unsigned char>(record.width_code);
  bytes[47] = record.reserved_end;
}

std::string_view record_name(const CheatRecordV0& record) { return name_in_field(record.name); }
std::string_view record_name(const CheatRecordV1& record) { return name_in_field(record.name); }

void trim_name_tail(CheatRecordV0& record) { trim_name_tail(record.name); }
void trim_name_tail(CheatRecordV1& record) { trim_name_tail(record.name); }

}  // namespace v1
}  // namespace chtconv
