#include "platform/replacing_file.h"

#include <cstring>
#include <new>
#include <span>

#include "platform/fault_injection.h"
#include "platform/input_file.h"

namespace {
constexpr std::size_t kBufferSize = std::size_t{1024} * 1024;
}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::create(const std::string& final_name, const InputFile* model) {
  discard();
  failed_ = false;
  used_ = 0;
  if (file_operation_should_fail())
    return false;
  buffer_ = allocate_buffer(kBufferSize);
  return open_temporary(final_name, model);
}

bool ReplacingFile::flush_buffer() {
  if (used_ > 0 && !write_to_disk(buffer_.get(), used_))
    failed_ = true;
  else if (used_ > 0)
    start_writeback();
  used_ = 0;
  return !failed_;
}

void ReplacingFile::write(std::string_view bytes) {
  if (handle_ < 0 || failed_)
    return;
  if (bytes.size() > kBufferSize - used_) {
    if (!flush_buffer())
      return;
    if (bytes.size() >= kBufferSize) {
      failed_ = !write_to_disk(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

char* ReplacingFile::writable(std::size_t n) {
  if (handle_ < 0 || failed_ || n > kBufferSize)
    return nullptr;
  if (n > kBufferSize - used_ && !flush_buffer())
    return nullptr;
  return buffer_.get() + used_;
}

std::size_t ReplacingFile::writable_limit() { return kBufferSize; }

void ReplacingFile::copy_through_buffer(InputFile& input) {
  for (std::span<char> ahead = input.buffered(); !ahead.empty() && !failed_; ahead = input.buffered()) {
    write({ahead.data(), ahead.size()});
    input.consume(ahead.size());
  }
}

bool ReplacingFile::append_rest_of(InputFile& input) {
  if (handle_ < 0 || failed_)
    return false;
  // What the input has read ahead comes first; the system copies the rest.
  std::span<char> ahead = input.peek_buffered();
  write({ahead.data(), ahead.size()});
  input.consume(ahead.size());
  bool copied = false;
  if (!failed_ && flush_buffer() && !copy_by_system(input, &copied))
    failed_ = true;
  if (!copied && !failed_)
    copy_through_buffer(input);
  else if (copied && !failed_)
    start_writeback();
  return !failed_ && !input.failed();
}

void ReplacingFile::overwrite_at(long long offset, std::string_view bytes) {
  if (handle_ < 0 || failed_ || !flush_buffer())
    return;
  if (file_operation_should_fail() || !seek_to(offset)) {
    failed_ = true;
    return;
  }
  failed_ = !write_to_disk(bytes.data(), bytes.size());
  // Back to the end, so that what is written next is appended.
  if (!failed_ && (file_operation_should_fail() || !seek_to_end()))
    failed_ = true;
}

bool ReplacingFile::commit() {
  if (handle_ < 0)
    return false;
  bool ok = !failed_;
  if (ok && used_ > 0)
    ok = !file_operation_should_fail() && flush_buffer();
  ok = ok && close_and_name();
  discard();
  buffer_.reset();
  return ok;
}
