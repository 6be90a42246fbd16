#include "platform/input_file.h"

#include <algorithm>
#include <cstring>

#include "platform/fault_injection.h"

namespace {
constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
// Room for one byte: the read that finds the end needs a place to read to.
constexpr std::size_t kSmallestBuffer = 1;
}  // namespace

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path) {
  close();
  failed_ = false;
  at_end_ = false;
  pos_ = end_ = 0;
  if (file_operation_should_fail() || !open_handle(path))
    return false;
  // A small file is read whole by the first read and found ended by the next.
  capacity_ = kBufferSize;
  if (size_ >= 0)
    capacity_ = std::clamp<std::size_t>(static_cast<std::size_t>(size_) + 1, kSmallestBuffer, kBufferSize);
  buffer_ = allocate_buffer(capacity_);
  return true;
}

bool InputFile::fill() {
  pos_ = end_ = 0;
  if (handle_ < 0 || at_end_ || failed_)
    return false;
  if (file_operation_should_fail()) {
    failed_ = true;
    return false;
  }
  long long got = read_some(buffer_.get(), capacity_);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = got == 0;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  buffer_has_zero_ = std::memchr(buffer_.get(), '\0', end_) != nullptr;
  return true;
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
  if (handle_ < 0)
    return;
  // Closing a file that was only read cannot lose data, so the outcome
  // does not matter; the operation still counts for fault injection.
  (void)file_operation_should_fail();
  close_handle();
  handle_ = -1;
  buffer_.reset();
  capacity_ = 0;
  pos_ = end_ = 0;
}
