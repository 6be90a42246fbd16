// The system's part of ReplacingFile on POSIX systems: an unnamed temporary
// file (Linux O_TMPFILE) linked to its name when complete, or a hidden named
// one where the file system has no unnamed files; attributes taken over
// with fchown and fchmod; signal handlers that remove a named temporary
// file when the program is interrupted.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/fault_injection.h"
#include "platform/input_file.h"
#include "platform/path.h"
#include "platform/replacing_file.h"

namespace {

constexpr int kMostLinksFollowed = 40;

// The names of the temporary files being written, for the signal handler.
// Only lock-free atomics and async-signal-safe calls are used there.
std::array<std::atomic<const char*>, 4> g_temporary_names{};

void remove_temporaries_and_end(int signal) {
  for (auto& slot : g_temporary_names) {
    const char* name = slot.load();
    if (name != nullptr)
      ::unlink(name);
  }
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigemptyset(&usual.sa_mask);
  sigaction(signal, &usual, nullptr);
  raise(signal);
}

void install_interrupt_cleanup() {
  static const bool installed = [] {
    struct sigaction cleanup {};
    cleanup.sa_handler = remove_temporaries_and_end;
    sigemptyset(&cleanup.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
      sigaddset(&cleanup.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction previous {};
      // A signal the caller chose to ignore (nohup) stays ignored.
      if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
        sigaction(signal, &cleanup, nullptr);
    }
    return true;
  }();
  (void)installed;
}

void remember_temporary(const std::string& name) {
  for (auto& slot : g_temporary_names) {
    const char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, name.c_str()))
      return;
  }
}

void forget_temporary(const std::string& name) {
  for (auto& slot : g_temporary_names) {
    const char* expected = name.c_str();
    slot.compare_exchange_strong(expected, nullptr);
  }
}

std::string directory_of(const std::string& path) { return path.substr(0, directory_length(path)); }

// The file a name stands for: its symbolic links followed, a dangling one
// to the name it would give.  False for a loop of links.
bool follow_links(std::string& path) {
  for (int hops = 0; hops < kMostLinksFollowed; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return true;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
      return false;
    target.resize(static_cast<std::size_t>(length));
    if (!target.starts_with('/'))
      target.insert(0, directory_of(path));
    path = target;
  }
  errno = ELOOP;
  return false;
}

// A short name beginning with '.', so that no pattern walk meets it and any
// final name the file system takes can be written through it.
std::string temporary_name(const std::string& directory) {
  static unsigned attempt = 0;
  return directory + ".chtconv-" + std::to_string(getpid()) + "-" + std::to_string(attempt++);
}

int open_named_temporary(const std::string& directory, std::string* name) {
  for (int tries = 0; tries < 1000; ++tries) {
    *name = temporary_name(directory);
    int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

bool can_link_unnamed_files() {
  static const bool available = access("/proc/self/fd", X_OK) == 0;
  return available;
}

int open_unnamed_temporary(const std::string& directory) {
  if (!can_link_unnamed_files() || unnamed_temporary_files_refused())
    return -1;
  return ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Permission bits and owner of `like`; the set-id bits only with the owner.
bool take_attributes(int fd, const struct stat& like) {
  bool owner_kept = fchown(fd, like.st_uid, like.st_gid) == 0;
  mode_t mode = like.st_mode & (owner_kept ? 07777 : 0777);
  return fchmod(fd, mode) == 0;
}

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

// Gives the unnamed file self (its /proc path) a hidden name beside
// final_name, kept in *name for the rename; false, with *name empty, when
// no name could be given.
bool link_to_temporary_name(const std::string& self, const std::string& final_name, std::string* name) {
  for (int tries = 0; tries < 1000; ++tries) {
    *name = temporary_name(directory_of(final_name));
    remember_temporary(*name);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    forget_temporary(*name);
    if (errno != EEXIST)
      break;
  }
  name->clear();
  return false;
}

}  // namespace

bool ReplacingFile::open_temporary(const std::string& final_name, const InputFile* model) {
  install_interrupt_cleanup();
  final_name_ = final_name;
  if (!follow_links(final_name_))
    return false;
  struct stat replaced {};
  final_exists_ = stat(final_name_.c_str(), &replaced) == 0;
  if (final_exists_ && S_ISDIR(replaced.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // What the user may not write is not replaced behind their back.
  if (final_exists_ && faccessat(AT_FDCWD, final_name_.c_str(), W_OK, AT_EACCESS) != 0)
    return false;
  std::string directory = directory_of(final_name_);
  int fd = open_unnamed_temporary(directory);
  anonymous_ = fd >= 0;
  if (!anonymous_) {
    fd = open_named_temporary(directory, &temp_name_);
    if (fd < 0) {
      temp_name_.clear();
      return false;
    }
    remember_temporary(temp_name_);
  }
  handle_ = fd;
  struct stat like = replaced;
  bool have_model = model != nullptr && fstat(descriptor(model->handle_), &like) == 0;
  if ((have_model || final_exists_) && !take_attributes(fd, like)) {
    discard();
    return false;
  }
  return true;
}

bool ReplacingFile::write_to_disk(const char* data, std::size_t size) const {
  while (size > 0) {
    if (file_operation_should_fail())
      return false;
    ssize_t done = ::write(descriptor(handle_), data, size);
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool ReplacingFile::copy_by_system(InputFile& input, bool* copied) const {
  *copied = false;
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  for (;;) {
    if (file_operation_should_fail())
      return false;
    ssize_t done = copy_file_range(descriptor(input.handle_), nullptr, descriptor(handle_), nullptr, kMostAtOnce, 0);
    if (done < 0 && errno == EINTR)
      continue;
    if (done < 0 && !*copied && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      return true;  // this pair of files cannot be copied so: the caller reads and writes
    if (done < 0)
      return false;
    *copied = true;
    if (done == 0)
      return true;
  }
}

bool ReplacingFile::seek_to(long long offset) const {
  off_t at = offset < 0 ? lseek(descriptor(handle_), 0, SEEK_END) : lseek(descriptor(handle_), offset, SEEK_SET);
  return at >= 0;
}

void ReplacingFile::start_writeback() const {
  // Only asks the kernel to begin writing what is there; never waits.
  (void)sync_file_range(descriptor(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool ReplacingFile::close_and_name(Durability durability) {
  int fd = descriptor(handle_);
  bool ok = durability != Durability::kSynced || (!file_operation_should_fail() && fsync(fd) == 0);
  bool named_final = false;
  if (ok && anonymous_) {
    // A final name that is not there yet is given at once: the file is
    // complete the moment it appears.  One that is there is replaced by a
    // rename, from a name given just for that.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = !file_operation_should_fail();
    named_final =
        ok && !final_exists_ && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, final_name_.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (ok && !named_final)
      ok = link_to_temporary_name(self, final_name_, &temp_name_);
  }
  bool closed = !file_operation_should_fail();
  if (::close(fd) != 0)
    closed = false;
  handle_ = -1;
  if (named_final && !closed)
    ::unlink(final_name_.c_str());
  ok = ok && closed;
  if (ok && !named_final)
    ok = !file_operation_should_fail() && std::rename(temp_name_.c_str(), final_name_.c_str()) == 0;
  if (ok) {
    forget_temporary(temp_name_);
    temp_name_.clear();
  }
  return ok;
}

void ReplacingFile::discard() {
  if (handle_ >= 0) {
    ::close(descriptor(handle_));
    handle_ = -1;
  }
  if (!temp_name_.empty()) {
    ::unlink(temp_name_.c_str());
    forget_temporary(temp_name_);
    temp_name_.clear();
  }
}
