// Reading a file through a large buffer, as a binary stream.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file for reading.  Fails for a directory, as opening one for
  // reading does on the platform the program was made for; errno tells why.
  bool open(const std::string& path);

  // Reads up to n bytes; fewer only at the end of the file or on a failure.
  std::size_t read(char* out, std::size_t n);

  // The next byte, or -1 at the end or on a failure; peek() leaves it unread.
  int get() { return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_++]) : refill_and_get(); }
  int peek();

  // True once a read has failed (as opposed to meeting the end).
  bool failed() const { return failed_; }

  // Size in bytes when the file is a regular file, else -1.
  long long regular_file_size() const { return size_; }

  void close();

 private:
  bool fill();
  int refill_and_get();

  int fd_ = -1;
  bool failed_ = false;
  bool at_end_ = false;
  long long size_ = -1;
  // Allocated without initialisation: a page is touched only when a read fills it.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};
