// Reading a file through a large buffer, byte for byte: what a text file's
// line ends read as is the business of the readers of the text forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files/file_system.h"

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file for reading.  Fails for a directory: a directory is not
  // a file to convert.  errno tells why.
  bool open(FileSystem& files, const std::string& path);

  // Reads up to n bytes; fewer only at the end of the file or on a failure.
  std::size_t read(char* out, std::size_t n);

  // The bytes read ahead and not yet taken, read anew when none are left:
  // empty only at the end of the file or on a failure.  A reader may change
  // them in place before it takes them.
  std::span<char> buffered();
  // The same without reading anew.
  std::span<char> peek_buffered() { return {buffer_.get() + pos_, end_ - pos_}; }
  void consume(std::size_t n) { pos_ += n; }

  // True once a read has failed (as opposed to meeting the end).
  bool failed() const { return failed_; }

  // Size in bytes when the file is a regular file, else -1.
  long long regular_file_size() const { return size_; }

  void close();

 private:
  // The writer of a copy takes the original's attributes and contents
  // straight from the file.
  friend class ReplacingFile;

  bool fill();
  std::size_t read_straight(char* out, std::size_t n);

  std::unique_ptr<ReadableFile> file_;
  bool failed_ = false;
  bool at_end_ = false;
  long long size_ = -1;
  // Allocated without initialisation: a page is touched only when a read fills it.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};
