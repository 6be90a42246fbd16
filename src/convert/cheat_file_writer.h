// Writing a VER1 cheat file to the file system, record by record; the
// records are encoded by the library.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <chtconv/cheat_file.h>

#include "platform/files/replacing_file.h"

// Writes the header with a provisional count, each record as it comes, and
// at the end the final count at byte offset 4.  The file appears under its
// name complete, forced to the disk, or not at all.
class CheatFileWriter {
 public:
  bool create(FileSystem& files, const std::string& path, std::int32_t provisional_count);
  // A record that cannot be written is remembered by the file, whose
  // commit in finish() then fails.
  void write_record(const chtconv::CheatRecordV1& record);
  // Records already encoded: a whole number of them, written as they are.
  void write_encoded_records(std::span<const unsigned char> bytes);
  // Completes the count and puts the file in place; false on any failure.
  bool finish();

 private:
  ReplacingFile file_;
  std::int32_t count_ = 0;
};
