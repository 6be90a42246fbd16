#include "platform/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fault_injection.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{128} * 1024;

std::string directory_part(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A short name beginning with '.', so that no pattern walk meets it and any
// final name the file system takes can be written through it.
std::string temporary_name(const std::string& directory, unsigned attempt) {
  return directory + ".chtconv-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::create(const std::string& final_name) {
  discard();
  final_name_ = final_name;
  failed_ = false;
  used_ = 0;
  if (file_operation_should_fail())
    return false;
  std::string directory = directory_part(final_name);
  static unsigned attempt = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    std::string candidate = temporary_name(directory, attempt++);
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_name_ = candidate;
      buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

bool ReplacingFile::write_to_disk(const char* data, std::size_t size) const {
  while (size > 0) {
    if (file_operation_should_fail())
      return false;
    ssize_t done = ::write(fd_, data, size);
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool ReplacingFile::flush_buffer() {
  if (used_ > 0 && !write_to_disk(buffer_.get(), used_))
    failed_ = true;
  used_ = 0;
  return !failed_;
}

void ReplacingFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_)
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
  if (fd_ < 0 || failed_ || n > kBufferSize)
    return nullptr;
  if (n > kBufferSize - used_ && !flush_buffer())
    return nullptr;
  return buffer_.get() + used_;
}

std::size_t ReplacingFile::writable_limit() { return kBufferSize; }

void ReplacingFile::overwrite_at(long long offset, std::string_view bytes) {
  if (fd_ < 0 || failed_ || !flush_buffer())
    return;
  if (file_operation_should_fail() || lseek(fd_, offset, SEEK_SET) < 0) {
    failed_ = true;
    return;
  }
  failed_ = !write_to_disk(bytes.data(), bytes.size());
  // Back to the end, so that what is written next is appended.
  if (!failed_ && (file_operation_should_fail() || lseek(fd_, 0, SEEK_END) < 0))
    failed_ = true;
}

bool ReplacingFile::commit(Durability durability) {
  if (fd_ < 0)
    return false;
  bool ok = !failed_;
  if (ok && used_ > 0)
    ok = !file_operation_should_fail() && flush_buffer();
  if (ok && durability == Durability::kSynced)
    ok = !file_operation_should_fail() && fsync(fd_) == 0;
  bool closed = !file_operation_should_fail();
  if (::close(fd_) != 0)
    closed = false;
  fd_ = -1;
  ok = ok && closed;
  if (ok)
    ok = !file_operation_should_fail() && std::rename(temp_name_.c_str(), final_name_.c_str()) == 0;
  if (!ok) {
    ::unlink(temp_name_.c_str());
  }
  temp_name_.clear();
  buffer_.reset();
  return ok;
}

void ReplacingFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_name_.empty()) {
    ::unlink(temp_name_.c_str());
    temp_name_.clear();
  }
}
