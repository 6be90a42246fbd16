#include "convert/cheat_file_reader.h"

#include <algorithm>
#include <span>

namespace {

// How many whole records of the file to read: at most `count`, and, known
// from the size of a regular file or else from the bytes held, no more than
// it holds.  Never is memory taken for `count` records on trust.  A size
// of 0 under a header that counts records is a size not told (as a file of
// /proc gives it): the bytes are held as a pipe's are.
bool count_records(CheatFileReader& reader) {
  std::int32_t count = reader.header.count;
  if (count <= 0)
    return true;
  long long size = reader.input.regular_file_size();
  if (size <= 0) {
    // Held up to the bytes of `count` records, never more: what follows
    // them would not be read anyway.
    std::size_t most = static_cast<std::size_t>(count) * chtconv::record_size(reader.header.version);
    for (std::span<char> ahead = reader.input.buffered(); !ahead.empty() && reader.held.size() < most;
         ahead = reader.input.buffered()) {
      std::size_t taken = std::min(ahead.size(), most - reader.held.size());
      reader.held.append(ahead.data(), taken);
      reader.input.consume(taken);
    }
    size = static_cast<long long>(chtconv::kHeaderSize) + static_cast<long long>(reader.held.size());
  }
  reader.records = chtconv::records_held(reader.header, static_cast<std::uint64_t>(size));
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

template <typename Record, std::size_t kSize>
bool next_record_of_size(CheatFileReader& reader, Record& record) {
  const unsigned char* bytes = next_record_bytes(reader, kSize);
  if (bytes != nullptr)
    chtconv::decode_record(std::span<const unsigned char, kSize>(bytes, kSize), record);
  return bytes != nullptr;
}

}  // namespace

CheatReadResult open_cheat_file(FileSystem& files, const std::string& path, CheatFileReader& reader) {
  if (!reader.input.open(files, path))
    return CheatReadResult::kCannotOpen;
  std::array<unsigned char, chtconv::kHeaderSize> header_bytes{};
  std::size_t got = reader.input.read(reinterpret_cast<char*>(header_bytes.data()), header_bytes.size());
  if (reader.input.failed())
    return CheatReadResult::kReadFailed;
  chtconv::HeaderDecoding decoding = chtconv::decode_header(std::span(header_bytes).first(got));
  reader.header = decoding.header;
  reader.header_short = got < header_bytes.size();
  if (decoding.error == chtconv::CheatFileError::kUnknownVersion)
    return CheatReadResult::kUnknownVersion;
  return count_records(reader) ? CheatReadResult::kRead : CheatReadResult::kReadFailed;
}

bool next_record(CheatFileReader& reader, chtconv::CheatRecordV0& record) {
  return next_record_of_size<chtconv::CheatRecordV0, chtconv::kRecordV0Size>(reader, record);
}

bool next_record(CheatFileReader& reader, chtconv::CheatRecordV1& record) {
  return next_record_of_size<chtconv::CheatRecordV1, chtconv::kRecordV1Size>(reader, record);
}
