// Reading a cheat file record by record, in bounded memory, from a file of
// the file system; the records are decoded by the library.
#pragma once

#include <cstdint>
#include <string>

#include <chtconv/cheat_file.h>

#include "platform/input_file.h"

struct CheatFileReader {
  InputFile input;
  chtconv::CheatHeader header;
  // Fewer than the header's 16 bytes: not a cheat file, read all the same.
  bool header_short = false;
  // Whole records to read: at most `count`, and no more than the file
  // holds.  A source whose size is not known ahead (a pipe) is held to
  // count them, up to the bytes of `count` records and no further.
  std::int32_t records = 0;
  std::int32_t taken = 0;
  std::string held;
  std::size_t held_at = 0;
  std::array<unsigned char, chtconv::kRecordV1Size> spare{};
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
bool next_record(CheatFileReader& reader, chtconv::CheatRecordV0& record);
bool next_record(CheatFileReader& reader, chtconv::CheatRecordV1& record);
