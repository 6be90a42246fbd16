// Writing a file so that it is complete or not there at all.
//
// The bytes go to a temporary file beside the final name; only when every
// write, the flush and the close have succeeded is the temporary file
// renamed onto the final name.  Until then a file of the final name keeps
// its old content, and on any failure the temporary file is removed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class Durability {
  // Renamed once written and closed.
  kWritten,
  // Also forced to the disk before the rename, so that a crash right after
  // leaves the old file or the new one, never an empty one.
  kSynced,
};

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file in the directory of final_name.
  bool create(const std::string& final_name);

  // Appends bytes.  A failure is remembered and ends all further writing.
  void write(std::string_view bytes);

  // Room for up to n more bytes, written in place and then counted with
  // advance(); n at most writable_limit().  nullptr once writing has failed.
  char* writable(std::size_t n);
  void advance(std::size_t n) { used_ += n; }
  static std::size_t writable_limit();

  // Overwrites bytes already written, at a byte offset from the start.
  void overwrite_at(long long offset, std::string_view bytes);

  // Flushes, closes and renames the file onto its final name.  False, with
  // the temporary file removed, when anything failed since create().
  bool commit(Durability durability);

 private:
  // Removes the temporary file without touching the final name.
  void discard();

  bool flush_buffer();
  bool write_to_disk(const char* data, std::size_t size) const;

  std::string final_name_;
  std::string temp_name_;
  int fd_ = -1;
  bool failed_ = false;
  // Allocated without initialisation: a page is touched only when written.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};
