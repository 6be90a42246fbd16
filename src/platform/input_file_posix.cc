// The system's part of InputFile on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/input_file.h"

namespace {

bool fail_with(int fd, int error) {
  ::close(fd);
  errno = error;
  return false;
}

}  // namespace

bool InputFile::open_handle(const std::string& path) {
  // Not blocking in open(): a named pipe that nothing writes to would hold
  // the program forever.  Reads block again, and such a pipe reads as empty.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
    return fail_with(fd, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return fail_with(fd, errno);
  if (S_ISDIR(info.st_mode))
    return fail_with(fd, EISDIR);
  handle_ = fd;
  size_ = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
  return true;
}

long long InputFile::read_some(char* out, std::size_t n) const {
  for (;;) {
    ssize_t got = ::read(static_cast<int>(handle_), out, n);
    if (got >= 0 || errno != EINTR)
      return got;
  }
}

void InputFile::close_handle() const { ::close(static_cast<int>(handle_)); }
