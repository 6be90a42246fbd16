#include "platform/replacing_file.h"

#include <cstring>
#include <span>

#include "platform/input_file.h"

namespace {
constexpr std::size_t kBufferSize = std::size_t{1024} * 1024;
}  // namespace

bool ReplacingFile::create(FileSystem& files, const std::string& final_name, const InputFile* model) {
  file_.reset();
  failed_ = false;
  flushed_ = false;
  used_ = 0;
  buffer_ = files.allocate_buffer(kBufferSize);
  file_ = files.create_replacing(final_name, model != nullptr ? model->file_.get() : nullptr);
  return file_ != nullptr;
}

void ReplacingFile::write_through(const char* data, std::size_t size) {
  if (!file_->write(data, size))
    failed_ = true;
}

bool ReplacingFile::flush_buffer(bool start_writeback) {
  if (used_ > 0) {
    write_through(buffer_.get(), used_);
    if (!failed_ && start_writeback)
      file_->start_writeback();
  }
  used_ = 0;
  return !failed_;
}

void ReplacingFile::write(std::string_view bytes) {
  if (file_ == nullptr || failed_)
    return;
  if (bytes.size() > kBufferSize - used_) {
    if (!flush_buffer())
      return;
    if (bytes.size() >= kBufferSize) {
      write_through(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

char* ReplacingFile::writable(std::size_t n) {
  if (file_ == nullptr || failed_ || n > kBufferSize)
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
  if (file_ == nullptr || failed_ || input.file_ == nullptr)
    return false;
  // What the input has read ahead comes first; the system copies the rest.
  std::span<char> ahead = input.peek_buffered();
  write({ahead.data(), ahead.size()});
  input.consume(ahead.size());
  bool copied = false;
  if (!failed_ && flush_buffer() && !file_->copy_rest_of(*input.file_, &copied))
    failed_ = true;
  if (!copied && !failed_)
    copy_through_buffer(input);
  else if (copied && !failed_)
    file_->start_writeback();
  return !failed_ && !input.failed();
}

void ReplacingFile::overwrite_at(long long offset, std::string_view bytes) {
  if (file_ == nullptr || failed_ || !flush_buffer())
    return;
  // Back to the end afterwards, so that what is written next is appended.
  failed_ = !file_->seek_to(offset) || !file_->write(bytes.data(), bytes.size()) || !file_->seek_to_end();
}

// A failed flush is never tried again: the system reports a lost write
// once, and a second flush would say all is well.
void ReplacingFile::flush_ahead() {
  if (file_ == nullptr || failed_ || flushed_)
    return;
  flushed_ = flush_buffer(false) && file_->complete() && file_->flush_data();
  failed_ = !flushed_;
}

bool ReplacingFile::commit() {
  if (file_ == nullptr)
    return false;
  flush_ahead();
  bool ok = !failed_ && file_->give_name();
  file_.reset();
  buffer_.reset();
  return ok;
}
