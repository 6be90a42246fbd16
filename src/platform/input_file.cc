#include "platform/input_file.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
// Room for a held-back CR and at least one byte more.
constexpr std::size_t kSmallestBuffer = 2;
}  // namespace

InputFile::~InputFile() { close(); }

bool InputFile::open(FileSystem& files, const std::string& path, StreamMode mode) {
  close();
  mode_ = mode;
  failed_ = false;
  at_end_ = false;
  held_cr_ = false;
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
  while (file_ != nullptr && !at_end_ && !failed_) {
    std::size_t start = 0;
    if (held_cr_) {
      buffer_[0] = '\r';
      start = 1;
      held_cr_ = false;
    }
    long long got = file_->read_some(buffer_.get() + start, capacity_ - start);
    if (got < 0) {
      failed_ = true;
      return false;
    }
    if (got == 0)
      at_end_ = true;
    std::size_t length = start + static_cast<std::size_t>(got);
    if (mode_ == StreamMode::kText && got > 0 && buffer_[length - 1] == '\r') {
      held_cr_ = true;
      --length;
    }
    if (length > 0) {
      end_ = length;
      buffer_has_zero_ = std::memchr(buffer_.get(), '\0', length) != nullptr;
      return true;
    }
  }
  return false;
}

std::span<char> InputFile::buffered() {
  if (pos_ == end_ && !fill())
    return {};
  return {buffer_.get() + pos_, end_ - pos_};
}

std::size_t InputFile::read(char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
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
