// Files read on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/file_system_posix.h"

namespace {

std::unique_ptr<PosixReadableFile> fail_with(int fd, int error) {
  ::close(fd);
  errno = error;
  return nullptr;
}

// A named pipe the user may read, found without opening it.
bool is_readable_pipe(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode) &&
         faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace

std::unique_ptr<PosixReadableFile> PosixReadableFile::open(const std::string& path) {
  if (is_readable_pipe(path))
    return std::make_unique<PosixReadableFile>(path);
  // Not blocking in open(): a device may wait there for what it serves
  // (a modem's carrier, a tape).  Reads block again.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return fail_with(fd, errno);
  if (S_ISDIR(info.st_mode))
    return fail_with(fd, EISDIR);
  // Only a pipe or a device reads otherwise without O_NONBLOCK.
  int flags = S_ISREG(info.st_mode) ? 0 : fcntl(fd, F_GETFL);
  if (flags < 0 || (!S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0))
    return fail_with(fd, errno);
  return std::make_unique<PosixReadableFile>(fd, S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1);
}

PosixReadableFile::~PosixReadableFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

int PosixReadableFile::descriptor() const {
  if (pipe_.empty())
    return fd_;
  // Waits for the pipe's writer, as cat does; a signal ends the program.
  do {
    fd_ = ::open(pipe_.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  pipe_.clear();
  return fd_;
}

long long PosixReadableFile::read_some(char* out, std::size_t n) {
  int fd = descriptor();
  if (fd < 0)
    return -1;
  for (;;) {
    ssize_t got = ::read(fd, out, n);
    if (got >= 0 || errno != EINTR)
      return got;
  }
}
