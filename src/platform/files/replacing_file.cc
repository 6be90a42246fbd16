#include "platform/files/replacing_file.h"

#include <cstring>
#include <span>

#include "platform/files/input_file.h"
#include "platform/threads/executor.h"

namespace {
constexpr std::size_t kBufferSize = std::size_t{1024} * 1024;
constexpr std::size_t kHalf = kBufferSize / 2;
}  // namespace

bool ReplacingFile::create(FileSystem& files, const std::string& final_name, const InputFile* model) {
  behind_.wait();
  file_.reset();
  failed_ = false;
  flushed_ = false;
  used_ = 0;
  buffer_ = files.allocate_buffer(kBufferSize);
  filling_ = buffer_.get();
  writes_ = lane_of(files, &Executor::writes);
  file_ = files.create_replacing(final_name, model != nullptr ? model->file_.get() : nullptr);
  return file_ != nullptr;
}

void ReplacingFile::write_through(const char* data, std::size_t size) {
  if (wait_behind() && !file_->write(data, size))
    failed_ = true;
}

bool ReplacingFile::wait_behind() {
  if (!behind_.wait())
    failed_ = true;
  return !failed_;
}

bool ReplacingFile::flush_buffer(bool start_writeback) {
  if (used_ > 0 && start_writeback) {
    if (wait_behind()) {
      behind_.start(*file_, filling_, used_, writes_);
      filling_ = filling_ == buffer_.get() ? buffer_.get() + kHalf : buffer_.get();
    }
  } else if (used_ > 0) {
    write_through(filling_, used_);
  }
  used_ = 0;
  return !failed_;
}

void ReplacingFile::write(std::string_view bytes) {
  if (file_ == nullptr || failed_)
    return;
  if (bytes.size() > kHalf - used_) {
    if (!flush_buffer())
      return;
    if (bytes.size() >= kHalf) {
      write_through(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(filling_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

char* ReplacingFile::writable(std::size_t n) {
  if (file_ == nullptr || failed_ || n > kHalf)
    return nullptr;
  if (n > kHalf - used_ && !flush_buffer())
    return nullptr;
  return filling_ + used_;
}

std::size_t ReplacingFile::writable_limit() { return kHalf; }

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
  if (!failed_ && flush_buffer() && wait_behind() && !file_->copy_rest_of(*input.file_, &copied))
    failed_ = true;
  if (!copied && !failed_)
    copy_through_buffer(input);
  else if (copied && !failed_)
    file_->start_writeback();
  return !failed_ && !input.failed();
}

void ReplacingFile::overwrite_at(long long offset, std::string_view bytes) {
  if (file_ == nullptr || failed_ || !flush_buffer() || !wait_behind())
    return;
  // Back to the end afterwards, so that what is written next is appended.
  failed_ = !file_->seek_to(offset) || !file_->write(bytes.data(), bytes.size()) || !file_->seek_to_end();
}

// A failed flush is never tried again: the system reports a lost write
// once, and a second flush would say all is well.
void ReplacingFile::flush_ahead() {
  if (file_ == nullptr || failed_ || flushed_)
    return;
  // Its last bytes start for the disk as they are written, as every full
  // buffer does: a flush deferred to its group's finds them on the way.
  bool last_bytes = used_ > 0;
  flushed_ = flush_buffer(false) && wait_behind() && file_->complete();
  if (flushed_ && last_bytes)
    file_->start_writeback();
  flushed_ = flushed_ && file_->flush_data();
  failed_ = !flushed_;
}

bool ReplacingFile::commit() {
  if (file_ == nullptr)
    return false;
  flush_ahead();
  bool ok = wait_behind() && file_->give_name();
  file_.reset();
  buffer_.reset();
  return ok;
}
