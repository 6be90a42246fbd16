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

}  // namespace

std::unique_ptr<PosixReadableFile> PosixReadableFile::open(const std::string& path) {
  // Not blocking in open(): a named pipe that nothing writes to would hold
  // the program forever.  Reads block again, and such a pipe reads as empty.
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

PosixReadableFile::~PosixReadableFile() { ::close(fd_); }

long long PosixReadableFile::read_some(char* out, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd_, out, n);
    if (got >= 0 || errno != EINTR)
      return got;
  }
}
