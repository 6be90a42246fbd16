// The Linux part of file_extras.h: O_TMPFILE files linked through
// /proc/self/fd, copy_file_range, sync_file_range, O_PATH descriptors and
// the xattr calls.

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files/file_extras.h"

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

bool can_link_unnamed_files() {
  static const bool available = access("/proc/self/fd", X_OK) == 0;
  return available;
}

// The attributes of a file held open for reading come through its
// descriptor; those of one held by O_PATH, which the f*xattr calls do not
// take on every kernel (EBADF), through its entry in /proc/self/fd, which
// leads to the file held and to no other.
std::string held_file_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

ssize_t list_names(int from, char* names, std::size_t size) {
  ssize_t got = flistxattr(from, names, size);
  if (got < 0 && errno == EBADF)
    got = listxattr(held_file_path(from).c_str(), names, size);
  return got;
}

ssize_t get_value(int from, const char* name, void* value, std::size_t size) {
  ssize_t got = fgetxattr(from, name, value, size);
  if (got < 0 && errno == EBADF)
    got = getxattr(held_file_path(from).c_str(), name, value, size);
  return got;
}

std::vector<char> attribute_names(int from) {
  std::vector<char> names;
  for (int tries = 0; from >= 0 && tries < 4; ++tries) {
    ssize_t size = list_names(from, nullptr, 0);
    if (size <= 0)
      return {};
    names.resize(static_cast<std::size_t>(size));
    size = list_names(from, names.data(), names.size());
    if (size >= 0) {
      names.resize(static_cast<std::size_t>(size));
      return names;
    }
    if (errno != ERANGE)
      return {};
  }
  return {};
}

bool attribute_value(int from, const char* name, std::vector<char>& value) {
  for (int tries = 0; tries < 4; ++tries) {
    ssize_t size = get_value(from, name, nullptr, 0);
    if (size < 0)
      return false;
    value.resize(static_cast<std::size_t>(size));
    size = get_value(from, name, value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<std::size_t>(size));
      return true;
    }
    if (errno != ERANGE)
      return false;
  }
  return false;
}

}  // namespace

// Open for reading where the folder may be read, so that it can be flushed
// through the same descriptor once names are given in it.
int open_folder_for_names(int at, const char* name) {
  int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES)
    return fd;
  return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int open_unnamed_file(int folder) {
  if (!can_link_unnamed_files()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool link_unnamed_file(int fd, int folder, const std::string& name) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

SystemCopy copy_rest_by_system(int from, int to) {
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  bool copied = false;
  for (;;) {
    ssize_t done = copy_file_range(from, nullptr, to, nullptr, kMostAtOnce, 0);
    if (done < 0 && errno == EINTR)
      continue;
    if (done < 0 && !copied && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      return SystemCopy::kNotPossible;
    if (done < 0)
      return SystemCopy::kFailed;
    if (done == 0)
      return SystemCopy::kDone;
    copied = true;
  }
}

// O_PATH opens no file for reading: no permission to read is needed, and
// nothing of the file is touched.
int open_to_hold(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

void start_writeback(int fd) { (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

bool copy_extended_attributes(int from, int to) {
  std::vector<char> names = attribute_names(from);
  std::vector<char> value;
  bool had_acl = false;
  bool acl_kept = true;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    bool is_acl = std::string_view(name) == kAccessAcl;
    bool set = attribute_value(from, name, value) && fsetxattr(to, name, value.data(), value.size(), 0) == 0;
    had_acl = had_acl || is_acl;
    if (is_acl && !set)
      acl_kept = false;
  }
  // A file without an ACL stays without one, whatever the folder's default
  // ACL gave the new file.
  if (!had_acl)
    (void)fremovexattr(to, kAccessAcl);
  return acl_kept;
}
