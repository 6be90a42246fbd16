// Files read on POSIX systems.  A name read is walked as a name written
// is (find_read_name), so that a link another user planted in a shared
// folder is refused for reading as it is for writing, and the file opened
// is the one judged: never through a link put there since.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

#include "platform/files/file_system_posix.h"
#include "platform/files/written_name_posix.h"

namespace {

std::unique_ptr<PosixReadableFile> fail_with(int fd, int error) {
  ::close(fd);
  errno = error;
  return nullptr;
}

// How the judged name is opened: not through a link, but for the link to
// an open file that was judged as such.
int open_flags(const WrittenName& name, int flags) {
  return flags | O_CLOEXEC | (name.leads_to_open_file ? 0 : O_NOFOLLOW);
}

// A named pipe the user may read, found without opening it.
bool is_readable_pipe(const WrittenName& name, struct stat* info) {
  int follow = name.leads_to_open_file ? 0 : AT_SYMLINK_NOFOLLOW;
  return fstatat(name.folder, name.leaf.c_str(), info, follow) == 0 && S_ISFIFO(info->st_mode) &&
         faccessat(name.folder, name.leaf.c_str(), R_OK, AT_EACCESS) == 0;
}

// A regular file or named pipe that this system would not write in its
// folder (trusted_in_folder): a copy of it is not made either.
bool refused_there(int folder, const struct stat& info) {
  return (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) && !trusted_in_folder(folder, info);
}

}  // namespace

std::unique_ptr<PosixReadableFile> PosixReadableFile::open(const std::string& path) {
  WrittenName name;
  if (!find_read_name(path, &name))
    return nullptr;
  struct stat info {};
  if (is_readable_pipe(name, &info)) {
    bool planted = !name.leads_to_open_file && refused_there(name.folder, info);
    return std::make_unique<PosixReadableFile>(std::move(name), planted);
  }
  // Not blocking in open(): a device may wait there for what it serves
  // (a modem's carrier, a tape).  Reads block again.
  int fd = openat(name.folder, name.leaf.c_str(), open_flags(name, O_RDONLY | O_NONBLOCK));
  if (fd < 0)
    return fail_with(name.folder, errno);
  bool looked = fstat(fd, &info) == 0;
  int error = errno;
  bool planted = looked && refused_there(name.folder, info);
  ::close(name.folder);
  if (!looked)
    return fail_with(fd, error);
  if (S_ISDIR(info.st_mode))
    return fail_with(fd, EISDIR);
  // Only a pipe or a device reads otherwise without O_NONBLOCK.
  int flags = S_ISREG(info.st_mode) ? 0 : fcntl(fd, F_GETFL);
  if (flags < 0 || (!S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0))
    return fail_with(fd, errno);
  return std::make_unique<PosixReadableFile>(fd, S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1,
                                             planted);
}

PosixReadableFile::~PosixReadableFile() {
  if (fd_ >= 0)
    ::close(fd_);
  if (pipe_.folder >= 0)
    ::close(pipe_.folder);
}

int PosixReadableFile::descriptor() const {
  if (pipe_.folder < 0)
    return fd_;
  // Waits for the pipe's writer, as cat does; a signal ends the program.
  do {
    fd_ = openat(pipe_.folder, pipe_.leaf.c_str(), open_flags(pipe_, O_RDONLY));
  } while (fd_ < 0 && errno == EINTR);
  int error = errno;
  ::close(std::exchange(pipe_.folder, -1));
  errno = error;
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
