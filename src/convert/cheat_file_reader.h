// Reading a cheat file record by record, in bounded memory, from a file of
// the file system; the records are decoded by the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <chtconv/cheat_file.h>

#include "platform/files/input_file.h"

enum class CheatReadResult {
  kRead,
  kCannotOpen,
  kReadFailed,
  kUnknownVersion,
};

class CheatFileReader {
 public:
  // Opens the cheat file and reads its header.  A file shorter than its
  // header reads as if the missing bytes were zero.
  CheatReadResult open(FileSystem& files, const std::string& path);

  const chtconv::CheatHeader& header() const { return header_; }
  // Fewer than the header's 16 bytes: not a cheat file, read all the same.
  bool header_short() const { return header_short_; }
  // Whole records to read: at most the header's count, and no more than
  // the file holds.  A source whose size is not known ahead (a pipe) is
  // held to count them, up to the bytes of that many records and no
  // further: held_bytes().
  std::int32_t records() const { return records_; }
  std::size_t held_bytes() const { return held_.size(); }

  // The next whole record of the version the header names; false after the
  // last one, or when a read fails (failed()).
  bool next(chtconv::CheatRecordV0& record);
  bool next(chtconv::CheatRecordV1& record);
  bool failed() const { return input_.failed(); }

 private:
  bool count_records();
  const unsigned char* next_record_bytes(std::size_t size);
  template <typename Record, std::size_t kSize>
  bool next_of_size(Record& record);

  InputFile input_;
  chtconv::CheatHeader header_;
  bool header_short_ = false;
  std::int32_t records_ = 0;
  std::int32_t taken_ = 0;
  std::string held_;
  std::size_t held_at_ = 0;
  std::array<unsigned char, chtconv::kRecordV1Size> spare_{};
};
