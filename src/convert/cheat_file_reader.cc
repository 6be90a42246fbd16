#include "convert/cheat_file_reader.h"

#include <algorithm>
#include <span>

// How many whole records of the file to read: at most `count`, and, known
// from the size of a regular file or else from the bytes held, no more than
// it holds.  Never is memory taken for `count` records on trust.  A size
// of 0 under a header that counts records is a size not told (as a file of
// /proc gives it): the bytes are held as a pipe's are.
bool CheatFileReader::count_records() {
  std::int32_t count = header_.count;
  if (count <= 0)
    return true;
  long long size = input_.regular_file_size();
  if (size <= 0) {
    // Held up to the bytes of `count` records, never more: what follows
    // them would not be read anyway.
    std::size_t most = static_cast<std::size_t>(count) * chtconv::record_size(header_.version);
    for (std::span<char> ahead = input_.buffered(); !ahead.empty() && held_.size() < most; ahead = input_.buffered()) {
      std::size_t taken = std::min(ahead.size(), most - held_.size());
      held_.append(ahead.data(), taken);
      input_.consume(taken);
    }
    size = static_cast<long long>(chtconv::kHeaderSize) + static_cast<long long>(held_.size());
  }
  records_ = chtconv::records_held(header_, static_cast<std::uint64_t>(size));
  return !input_.failed();
}

// The bytes of the next record: in place where the input has them read
// ahead whole, else gathered in the reader's spare block.
const unsigned char* CheatFileReader::next_record_bytes(std::size_t size) {
  if (taken_ >= records_)
    return nullptr;
  if (held_at_ + size <= held_.size()) {
    const char* bytes = held_.data() + held_at_;
    held_at_ += size;
    ++taken_;
    return reinterpret_cast<const unsigned char*>(bytes);
  }
  std::span<char> ahead = input_.peek_buffered();
  if (ahead.size() < size)
    ahead = input_.buffered();
  const unsigned char* bytes = spare_.data();
  if (ahead.size() >= size) {
    bytes = reinterpret_cast<const unsigned char*>(ahead.data());
    input_.consume(size);
  } else if (input_.read(reinterpret_cast<char*>(spare_.data()), size) != size) {
    return nullptr;
  }
  ++taken_;
  return bytes;
}

template <typename Record, std::size_t kSize>
bool CheatFileReader::next_of_size(Record& record) {
  const unsigned char* bytes = next_record_bytes(kSize);
  if (bytes != nullptr)
    record = chtconv::decode_record(std::span<const unsigned char, kSize>(bytes, kSize));
  return bytes != nullptr;
}

CheatReadResult CheatFileReader::open(FileSystem& files, const std::string& path) {
  if (!input_.open(files, path))
    return CheatReadResult::kCannotOpen;
  std::array<unsigned char, chtconv::kHeaderSize> header_bytes{};
  std::size_t got = input_.read(reinterpret_cast<char*>(header_bytes.data()), header_bytes.size());
  if (input_.failed())
    return CheatReadResult::kReadFailed;
  chtconv::HeaderDecoding decoding = chtconv::decode_header(std::span(header_bytes).first(got));
  header_ = decoding.header;
  header_short_ = got < header_bytes.size();
  if (decoding.error == chtconv::CheatFileError::kUnknownVersion)
    return CheatReadResult::kUnknownVersion;
  return count_records() ? CheatReadResult::kRead : CheatReadResult::kReadFailed;
}

bool CheatFileReader::next(chtconv::CheatRecordV0& record) {
  return next_of_size<chtconv::CheatRecordV0, chtconv::kRecordV0Size>(record);
}

bool CheatFileReader::next(chtconv::CheatRecordV1& record) {
  return next_of_size<chtconv::CheatRecordV1, chtconv::kRecordV1Size>(record);
}
