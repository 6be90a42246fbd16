// What the fuzz targets share: a scratch directory of their own (in memory
// where the machine has one), whole-file helpers, and checks of cheat files
// as the imports write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "formats/cheat_file.h"

// Ends the run the way libFuzzer reports a finding.
inline void fuzz_check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

inline const std::string& fuzz_directory() {
  static const std::string directory = [] {
    std::string templ = access("/dev/shm", W_OK) == 0 ? "/dev/shm/chtconv-fuzz-XXXXXX" : "/tmp/chtconv-fuzz-XXXXXX";
    fuzz_check(mkdtemp(templ.data()) != nullptr, "mkdtemp");
    return templ;
  }();
  return directory;
}

inline void put_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  fuzz_check(fd >= 0, "open for writing");
  fuzz_check(write(fd, data, size) == static_cast<ssize_t>(size), "write");
  close(fd);
}

inline std::string take_file(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return bytes;
  char block[65536];
  for (ssize_t got = 0; (got = read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  close(fd);
  unlink(path.c_str());
  return bytes;
}

// Checks a cheat file written by an import and returns its record count.
inline std::uint32_t check_imported_cheat_file(const std::string& bytes) {
  fuzz_check(bytes.size() >= kHeaderSize, "cheat file has its header");
  fuzz_check((bytes.size() - kHeaderSize) % kRecordV1Size == 0, "every record is 48 bytes");
  HeaderBytes header_bytes{};
  std::memcpy(header_bytes.data(), bytes.data(), kHeaderSize);
  CheatHeader header = decode_header(header_bytes);
  fuzz_check(header.version == 1, "version 1");
  fuzz_check(header.reserved1 == 0 && header.reserved2 == 0, "reserved header words are zero");
  auto count = static_cast<std::uint32_t>(header.count);
  fuzz_check(count == (bytes.size() - kHeaderSize) / kRecordV1Size, "count matches the records");
  for (std::size_t at = kHeaderSize; at < bytes.size(); at += kRecordV1Size) {
    fuzz_check(bytes[at + 34] == 0 && bytes[at + 35] == 0 && bytes[at + 47] == 0, "reserved record bytes are zero");
  }
  return count;
}
