#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.h"

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path) {
  close();
  failed_ = false;
  at_end_ = false;
  pos_ = end_ = 0;
  if (file_operation_should_fail())
    return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  size_ = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
  // A small file is read whole by the first read and found ended by the next.
  capacity_ = size_ >= 0 ? std::min<std::size_t>(kBufferSize, static_cast<std::size_t>(size_) + 1) : kBufferSize;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  return true;
}

bool InputFile::fill() {
  if (fd_ < 0 || at_end_ || failed_)
    return false;
  for (;;) {
    if (file_operation_should_fail()) {
      failed_ = true;
      return false;
    }
    ssize_t got = ::read(fd_, buffer_.get(), capacity_);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      failed_ = true;
      return false;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
}

int InputFile::refill_and_get() {
  if (!fill())
    return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

int InputFile::peek() {
  if (pos_ == end_ && !fill())
    return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

std::size_t InputFile::read(char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !fill())
      break;
    std::size_t chunk = std::min(n - done, end_ - pos_);
    std::memcpy(out + done, buffer_.get() + pos_, chunk);
    pos_ += chunk;
    done += chunk;
  }
  return done;
}

void InputFile::close() {
  if (fd_ < 0)
    return;
  // Closing a file that was only read cannot lose data, so the outcome
  // does not matter; the operation still counts for fault injection.
  (void)file_operation_should_fail();
  ::close(fd_);
  fd_ = -1;
  buffer_.reset();
  capacity_ = 0;
}
