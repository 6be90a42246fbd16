#include "platform/files/input_file.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
// Room for one byte: the read that finds the end needs a place to read to.
constexpr std::size_t kSmallestBuffer = 1;
}  // namespace

InputFile::~InputFile() { close(); }

bool InputFile::open(FileSystem& files, const std::string& path) {
  close();
  failed_ = false;
  at_end_ = false;
  pos_ = end_ = 0;
  file_ = files.open_for_reading(path);
  if (file_ == nullptr)
    return false;
  size_ = file_->regular_file_size();
  // A small file is read whole by the first read and found ended by the next.
  capacity_ = kBufferSize;
  if (size_ >= 0)
    capacity_ = std::clamp<std::size_t>(static_cast<std::size_t>(size_) + 1, kSmallestBuffer, kBufferSize);
  buffer_ = files.allocate_buffer(capacity_);
  return true;
}

bool InputFile::fill() {
  pos_ = end_ = 0;
  if (file_ == nullptr || at_end_ || failed_)
    return false;
  long long got = file_->read_some(buffer_.get(), capacity_);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = got == 0;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  return true;
}

std::size_t InputFile::read_straight(char* out, std::size_t n) {
  if (file_ == nullptr || at_end_ || failed_)
    return 0;
  long long got = file_->read_some(out, n);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = got == 0;
    return 0;
  }
  return static_cast<std::size_t>(got);
}

std::span<char> InputFile::buffered() {
  if (pos_ == end_ && !fill())
    return {};
  return {buffer_.get() + pos_, end_ - pos_};
}

std::size_t InputFile::read(char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    // A buffer's worth or more goes straight to the caller, not through
    // the buffer.
    if (pos_ == end_ && n - done >= capacity_) {
      std::size_t got = read_straight(out + done, n - done);
      if (got == 0)
        break;
      done += got;
      continue;
    }
    std::span<char> ahead = buffered();
    if (ahead.empty())
      break;
    std::size_t chunk = std::min(n - done, ahead.size());
    std::memcpy(out + done, ahead.data(), chunk);
    consume(chunk);
    done += chunk;
  }
  return done;
}

void InputFile::close() {
  // Closing a file that was only read cannot lose data: no outcome to tell.
  file_.reset();
  buffer_.reset();
  capacity_ = 0;
  pos_ = end_ = 0;
}
