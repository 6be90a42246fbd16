// The binary cheat file: a 16-byte header and, with no gap, `count` fixed
// records of 24 bytes (VER0) or 48 bytes (VER1).  All integers are
// little-endian, whatever the host; every structure is read and written as
// one whole block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_file.h"
#include "platform/replacing_file.h"

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kRecordV0Size = 24;
constexpr std::size_t kRecordV1Size = 48;
constexpr std::size_t kNameSizeV0 = 16;
constexpr std::size_t kNameSizeV1 = 34;

struct CheatHeader {
  std::int32_t version = 0;  // 0 = VER0, 1 = VER1
  std::int32_t count = 0;    // zero or negative: no records
  std::uint32_t reserved1 = 0;
  std::uint32_t reserved2 = 0;
};

struct CheatRecordV0 {
  std::array<char, kNameSizeV0> name{};
  std::int32_t address = 0;
  std::uint8_t value = 0;
  std::int8_t option = 0;
  std::int8_t hex_view = 0;
  std::uint8_t reserved = 0;
};

struct CheatRecordV1 {
  std::array<char, kNameSizeV1> name{};
  std::array<std::uint8_t, 2> reserved{};
  std::int32_t address = 0;
  std::int32_t value = 0;
  std::int8_t option = 0;
  std::int8_t hex_view = 0;
  std::int8_t width_code = 0;
  std::uint8_t reserved_end = 0;

  bool operator==(const CheatRecordV1&) const = default;
};

using HeaderBytes = std::array<unsigned char, kHeaderSize>;
using RecordV0Bytes = std::array<unsigned char, kRecordV0Size>;
using RecordV1Bytes = std::array<unsigned char, kRecordV1Size>;

CheatHeader decode_header(const HeaderBytes& bytes);
HeaderBytes encode_header(const CheatHeader& header);
// A record from its first byte, into a record of the caller's.
void decode_record_v0(const unsigned char* bytes, CheatRecordV0& record);
void decode_record_v1(const unsigned char* bytes, CheatRecordV1& record);
// A record's bytes, written at bytes (48 of them).
void encode_record_v1(const CheatRecordV1& record, unsigned char* bytes);

// Reading a cheat file record by record, in bounded memory.
struct CheatFileReader {
  InputFile input;
  CheatHeader header;
  // Whole records to read: at most `count`, and no more than the file
  // holds.  A source whose size is not known ahead (a pipe) is held to
  // count them, up to the bytes of `count` records and no further.
  std::int32_t records = 0;
  std::int32_t taken = 0;
  std::string held;
  std::size_t held_at = 0;
  RecordV1Bytes spare{};
};

enum class CheatReadResult {
  kRead,
  kCannotOpen,
  kReadFailed,
  kUnknownVersion,
};

// Opens the cheat file and reads its header.  A file shorter than its
// header reads as if the missing bytes were zero.
CheatReadResult open_cheat_file(FileSystem& files, const std::string& path, CheatFileReader& reader);

// The next whole record of the version the header names; false after the
// last one (or when a read fails: ask reader.input.failed()).
bool next_record(CheatFileReader& reader, CheatRecordV0& record);
bool next_record(CheatFileReader& reader, CheatRecordV1& record);

// Writes a VER1 cheat file: the header with a provisional count, each record
// as it comes, and at the end the final count at byte offset 4.  The file
// appears under its name complete, forced to the disk, or not at all.
class CheatFileWriter {
 public:
  bool create(FileSystem& files, const std::string& path, std::int32_t provisional_count);
  void write_record(const CheatRecordV1& record);
  // Completes the count and puts the file in place; false on any failure.
  bool finish();

 private:
  ReplacingFile file_;
  std::int32_t count_ = 0;
};
