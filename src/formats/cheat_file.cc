#include "formats/cheat_file.h"

#include <algorithm>
#include <cstring>
#include <span>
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

std::size_t record_size(std::int32_t version) { return version == 0 ? kRecordV0Size : kRecordV1Size; }

// How many whole records of the file to read: at most `count`, and, known
// from the size of a regular file or else from the bytes held, no more than
// it holds.  Never is memory taken for `count` records on trust.
bool count_records(CheatFileReader& reader) {
  std::int32_t count = reader.header.count;
  if (count <= 0)
    return true;
  long long size = reader.input.regular_file_size();
  long long present = 0;
  if (size >= 0) {
    present = std::max<long long>(size - static_cast<long long>(kHeaderSize), 0);
  } else {
    // Held up to the bytes of `count` records, never more: what follows
    // them would not be read anyway.
    std::size_t most = static_cast<std::size_t>(count) * record_size(reader.header.version);
    for (std::span<char> ahead = reader.input.buffered(); !ahead.empty() && reader.held.size() < most;
         ahead = reader.input.buffered()) {
      std::size_t taken = std::min(ahead.size(), most - reader.held.size());
      reader.held.append(ahead.data(), taken);
      reader.input.consume(taken);
    }
    present = static_cast<long long>(reader.held.size());
  }
  present /= static_cast<long long>(record_size(reader.header.version));
  reader.records = static_cast<std::int32_t>(std::min<long long>(present, count));
  return !reader.input.failed();
}

// The bytes of the next record: in place where the input has them read
// ahead whole, else gathered in the reader's spare block.
const unsigned char* next_record_bytes(CheatFileReader& reader, std::size_t size) {
  if (reader.taken >= reader.records)
    return nullptr;
  if (reader.held_at + size <= reader.held.size()) {
    const char* bytes = reader.held.data() + reader.held_at;
    reader.held_at += size;
    ++reader.taken;
    return reinterpret_cast<const unsigned char*>(bytes);
  }
  std::span<char> ahead = reader.input.peek_buffered();
  if (ahead.size() < size)
    ahead = reader.input.buffered();
  const unsigned char* bytes = reader.spare.data();
  if (ahead.size() >= size) {
    bytes = reinterpret_cast<const unsigned char*>(ahead.data());
    reader.input.consume(size);
  } else if (reader.input.read(reinterpret_cast<char*>(reader.spare.data()), size) != size) {
    return nullptr;
  }
  ++reader.taken;
  return bytes;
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

// Field by field into the record itself: a record built aside and then
// copied whole would be read back wider than it was written, which stalls.
void decode_record_v0(const unsigned char* bytes, CheatRecordV0& record) {
  std::memcpy(record.name.data(), bytes, kNameSizeV0);
  record.address = load_i32(bytes + 16);
  record.value = bytes[20];
  record.option = static_cast<std::int8_t>(bytes[21]);
  record.hex_view = static_cast<std::int8_t>(bytes[22]);
  record.reserved = bytes[23];
}

void decode_record_v1(const unsigned char* bytes, CheatRecordV1& record) {
  std::memcpy(record.name.data(), bytes, kNameSizeV1);
  record.reserved = {bytes[34], bytes[35]};
  record.address = load_i32(bytes + 36);
  record.value = load_i32(bytes + 40);
  record.option = static_cast<std::int8_t>(bytes[44]);
  record.hex_view = static_cast<std::int8_t>(bytes[45]);
  record.width_code = static_cast<std::int8_t>(bytes[46]);
  record.reserved_end = bytes[47];
}

void encode_record_v1(const CheatRecordV1& record, unsigned char* bytes) {
  std::memcpy(bytes, record.name.data(), kNameSizeV1);
  bytes[34] = record.reserved[0];
  bytes[35] = record.reserved[1];
  store_u32(bytes + 36, static_cast<std::uint32_t>(record.address));
  store_u32(bytes + 40, static_cast<std::uint32_t>(record.value));
  bytes[44] = static_cast<unsigned char>(record.option);
  bytes[45] = static_cast<unsigned char>(record.hex_view);
  bytes[46] = static_cast<unsigned char>(record.width_code);
  bytes[47] = record.reserved_end;
}

CheatReadResult open_cheat_file(FileSystem& files, const std::string& path, CheatFileReader& reader) {
  if (!reader.input.open(files, path))
    return CheatReadResult::kCannotOpen;
  HeaderBytes header_bytes{};
  reader.input.read(reinterpret_cast<char*>(header_bytes.data()), kHeaderSize);
  if (reader.input.failed())
    return CheatReadResult::kReadFailed;
  reader.header = decode_header(header_bytes);
  if (reader.header.version != 0 && reader.header.version != 1)
    return CheatReadResult::kUnknownVersion;
  return count_records(reader) ? CheatReadResult::kRead : CheatReadResult::kReadFailed;
}

bool next_record(CheatFileReader& reader, CheatRecordV0& record) {
  const unsigned char* bytes = next_record_bytes(reader, kRecordV0Size);
  if (bytes != nullptr)
    decode_record_v0(bytes, record);
  return bytes != nullptr;
}

bool next_record(CheatFileReader& reader, CheatRecordV1& record) {
  const unsigned char* bytes = next_record_bytes(reader, kRecordV1Size);
  if (bytes != nullptr)
    decode_record_v1(bytes, record);
  return bytes != nullptr;
}

bool CheatFileWriter::create(FileSystem& files, const std::string& path, std::int32_t provisional_count) {
  count_ = 0;
  if (!file_.create(files, path))
    return false;
  CheatHeader header;
  header.version = 1;
  header.count = provisional_count;
  HeaderBytes bytes = encode_header(header);
  file_.write(as_chars(bytes.data(), bytes.size()));
  return true;
}

void CheatFileWriter::write_record(const CheatRecordV1& record) {
  // Straight into the file's buffer.
  char* out = file_.writable(kRecordV1Size);
  if (out != nullptr) {
    encode_record_v1(record, reinterpret_cast<unsigned char*>(out));
    file_.advance(kRecordV1Size);
  }
  ++count_;
}

bool CheatFileWriter::finish() {
  unsigned char count_bytes[4];
  store_u32(count_bytes, static_cast<std::uint32_t>(count_));
  file_.overwrite_at(4, as_chars(count_bytes, sizeof count_bytes));
  return file_.commit();
}
