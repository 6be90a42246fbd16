// The binary cheat file of Quorlin, decoded from and encoded to bytes.
//
// A cheat file is a 16-byte header and, with no gap, `count` fixed records
// of 24 bytes (VER0) or 48 bytes (VER1).  All integers are little-endian,
// whatever the host.  These functions read and write bytes the caller holds;
// they open no file, keep no state between calls and throw nothing.  Every
// field is kept as it is stored, reserved bytes included, so that a record
// decoded and encoded again gives back its bytes.
//
// Reading a file record by record:
//
//   chtconv::HeaderDecoding head = chtconv::decode_header(first_16_bytes);
//   if (head.error != chtconv::CheatFileError::kNone) ...
//   std::int32_t n = chtconv::records_held(head.header, file_size);
//   for each of the n records at 16 + i * record_size(version):
//     chtconv::CheatRecordV1 record = chtconv::decode_record(bytes_of_record_i);  // V0 likewise
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chtconv/api.h"

namespace chtconv {
inline namespace v1 {

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kRecordV0Size = 24;
inline constexpr std::size_t kRecordV1Size = 48;
inline constexpr std::size_t kNameSizeV0 = 16;
inline constexpr std::size_t kNameSizeV1 = 34;

struct CheatHeader {
  std::int32_t version = 0;  // 0 = VER0, 1 = VER1
  std::int32_t count = 0;    // zero or negative: no records
  std::uint32_t reserved1 = 0;
  std::uint32_t reserved2 = 0;

  bool operator==(const CheatHeader&) const = default;
};

// A name is the bytes of its field up to the first zero byte, or the whole
// field when it holds none (then it has no terminating zero).
struct CheatRecordV0 {
  std::array<char, kNameSizeV0> name{};
  std::int32_t address = 0;
  std::uint8_t value = 0;
  std::int8_t option = 0;
  std::int8_t hex_view = 0;  // 1: the value is shown in hexadecimal
  std::uint8_t reserved = 0;

  bool operator==(const CheatRecordV0&) const = default;
};

struct CheatRecordV1 {
  std::array<char, kNameSizeV1> name{};
  std::array<std::uint8_t, 2> reserved{};
  std::int32_t address = 0;
  std::int32_t value = 0;
  std::int8_t option = 0;
  std::int8_t hex_view = 0;    // 1: the value is shown in hexadecimal
  std::int8_t width_code = 0;  // 0: 1 byte, 1: 2 bytes, 2: 4 bytes, 3: 3 bytes
  std::uint8_t reserved_end = 0;

  bool operator==(const CheatRecordV1&) const = default;
};

enum class CheatFileError {
  kNone,
  // The header names a version other than 0 and 1: the records' layout is
  // not known, so none can be read.
  kUnknownVersion,
};

struct HeaderDecoding {
  CheatHeader header;
  CheatFileError error = CheatFileError::kNone;
};

// The header from the first bytes of a file.  Fewer than 16 bytes (a short
// file) read as if the missing bytes were zero; bytes beyond 16 are not
// looked at.
[[nodiscard]] CHTCONV_API HeaderDecoding decode_header(std::span<const unsigned char> bytes);
[[nodiscard]] CHTCONV_API std::array<unsigned char, kHeaderSize> encode_header(const CheatHeader& header);

// Bytes of one record of the version (0 or 1; any other gives 0).
[[nodiscard]] CHTCONV_API std::size_t record_size(std::int32_t version);

// The whole records a file of file_size bytes holds for its header: at most
// `count`, none when the count is zero or negative or the version unknown; a
// part of a record at the end is not one.  Never trust `count` for memory.
[[nodiscard]] CHTCONV_API std::int32_t records_held(const CheatHeader& header, std::uint64_t file_size);

// A record from its bytes: its version's record, by the bytes' extent.
[[nodiscard]] CHTCONV_API CheatRecordV0 decode_record(std::span<const unsigned char, kRecordV0Size> bytes);
[[nodiscard]] CHTCONV_API CheatRecordV1 decode_record(std::span<const unsigned char, kRecordV1Size> bytes);
// A record's bytes.  The program writes VER1 files only, but both encode.
CHTCONV_API void encode_record(const CheatRecordV0& record, std::span<unsigned char, kRecordV0Size> bytes);
CHTCONV_API void encode_record(const CheatRecordV1& record, std::span<unsigned char, kRecordV1Size> bytes);

// The record's name (see above), as a view into the record.
[[nodiscard]] CHTCONV_API std::string_view record_name(const CheatRecordV0& record);
[[nodiscard]] CHTCONV_API std::string_view record_name(const CheatRecordV1& record);

// Zeroes the bytes of the name field from its last byte backwards while they
// are line feeds, carriage returns or blanks; any other byte, zero included,
// stops the walk.  So only blanks that reach the end of the field go: what
// the export does to every name before it writes it.
CHTCONV_API void trim_name_tail(CheatRecordV0& record);
CHTCONV_API void trim_name_tail(CheatRecordV1& record);

}  // namespace v1
}  // namespace chtconv
