#include "convert/cheat_file_writer.h"

#include <span>
#include <string_view>

namespace {

std::string_view as_chars(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool CheatFileWriter::create(FileSystem& files, const std::string& path, std::int32_t provisional_count) {
  count_ = 0;
  if (!file_.create(files, path))
    return false;
  chtconv::CheatHeader header;
  header.version = 1;
  header.count = provisional_count;
  file_.write(as_chars(chtconv::encode_header(header)));
  return true;
}

void CheatFileWriter::write_record(const chtconv::CheatRecordV1& record) {
  // Straight into the file's buffer.
  char* out = file_.writable(chtconv::kRecordV1Size);
  if (out != nullptr) {
    chtconv::encode_record(record, std::span<unsigned char, chtconv::kRecordV1Size>(
                                       reinterpret_cast<unsigned char*>(out), chtconv::kRecordV1Size));
    file_.advance(chtconv::kRecordV1Size);
  }
  ++count_;
}

void CheatFileWriter::write_encoded_records(std::span<const unsigned char> bytes) {
  file_.write(as_chars(bytes));
  count_ += static_cast<std::int32_t>(bytes.size() / chtconv::kRecordV1Size);
}

bool CheatFileWriter::finish() {
  chtconv::CheatHeader header;
  header.version = 1;
  header.count = count_;
  std::array<unsigned char, chtconv::kHeaderSize> bytes = chtconv::encode_header(header);
  file_.overwrite_at(4, as_chars(std::span(bytes).subspan(4, 4)));
  return file_.commit();
}
