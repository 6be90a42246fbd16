// The benchmark's yardstick for the CPU of one large work file's import:
// the library's serial reader on one thread, nothing else.
//
//   chtconv_serial_import SOURCE TARGET
//
// Reads the work file SOURCE in chunks into the serial WorkFileReader,
// encodes each record as a VER1 record and writes the cheat file TARGET
// (written under a temporary name, flushed and renamed over TARGET), with
// write-back started as each buffer is written.  No backup, no findings
// said: the CPU that reading and writing the records costs.

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/work_file.h>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "chtconv_serial_import: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void write_all(int file, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(file, bytes, size);
    if (put <= 0)
      fail("cannot write the cheat file");
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Encodes each record into a buffer written out whenever it is full.
class RecordWriter : public chtconv::RecordHandler {
 public:
  explicit RecordWriter(int file) : file_(file) { buffer_.reserve(kChunk + chtconv::kRecordV1Size); }

  void record(const chtconv::CheatRecordV1& record) override {
    std::size_t at = buffer_.size();
    buffer_.resize(at + chtconv::kRecordV1Size);
    chtconv::encode_record(
        record, std::span<unsigned char, chtconv::kRecordV1Size>(buffer_.data() + at, chtconv::kRecordV1Size));
    ++count_;
    if (buffer_.size() >= kChunk)
      flush_buffer();
  }

  void flush_buffer() {
    write_all(file_, buffer_.data(), buffer_.size());
#ifdef SYNC_FILE_RANGE_WRITE
    (void)sync_file_range(file_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    buffer_.clear();
  }

  [[nodiscard]] std::int32_t count() const { return count_; }

 private:
  int file_;
  std::vector<unsigned char> buffer_;
  std::int32_t count_ = 0;
};

void read_source(const char* source, chtconv::WorkFileReader& reader) {
  int file = open(source, O_RDONLY | O_CLOEXEC);
  if (file < 0)
    fail(std::string("cannot open ") + source);
  std::vector<char> chunk(kChunk);
  ssize_t got = 0;
  while ((got = read(file, chunk.data(), chunk.size())) > 0)
    if (reader.feed(chtconv::bytes_of({chunk.data(), static_cast<std::size_t>(got)})) != chtconv::ReadStatus::kReading)
      fail("no memory for the reader");
  if (got < 0)
    fail(std::string("cannot read ") + source);
  if (reader.finish() != chtconv::ReadStatus::kFinished)
    fail("no memory for the reader");
  close(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chtconv_serial_import SOURCE TARGET\n");
    return 2;
  }
  std::string temporary = std::string(argv[2]) + ".serial-new";
  int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0)
    fail("cannot create " + temporary);
  std::array<unsigned char, chtconv::kHeaderSize> room{};
  write_all(file, room.data(), room.size());
  RecordWriter writer(file);
  {
    chtconv::WorkFileReader reader(writer);
    read_source(argv[1], reader);
  }
  writer.flush_buffer();
  chtconv::CheatHeader header;
  header.version = 1;
  header.count = writer.count();
  std::array<unsigned char, chtconv::kHeaderSize> head = chtconv::encode_header(header);
  if (pwrite(file, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
    fail("cannot write the header");
  if (fsync(file) != 0)
    fail("cannot flush " + temporary);
  close(file);
  if (rename(temporary.c_str(), argv[2]) != 0)
    fail(std::string("cannot rename over ") + argv[2]);
  return 0;
}
