// Walks a name written or read one component at a time from a folder held
// open, so that what was judged is what is used: each folder is opened
// without following a link, and each link is judged before its target is
// read.  In
// a sticky folder only a link's owner or the folder's owner can replace the
// link, and the rule trusts both, so the judged link is the one read.

#include "platform/files/written_name_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_extras.h"

namespace {

constexpr int kMostLinksFollowed = 40;

// Pushes the components of path so that the first is taken next.
void push_components(std::string_view path, std::vector<std::string>& pending) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    parts.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos)
      break;
    start = slash + 1;
  }
  for (auto part = parts.rbegin(); part != parts.rend(); ++part)
    pending.push_back(std::move(*part));
}

void replace_folder(int* folder, int next) {
  if (*folder >= 0)
    ::close(*folder);
  *folder = next;
}

bool start_from(std::string_view path, int* folder, std::string* folder_path) {
  bool absolute = path.starts_with('/');
  int fd = open_folder_for_names(AT_FDCWD, absolute ? "/" : ".");
  if (fd < 0)
    return false;
  replace_folder(folder, fd);
  // As characters, not a literal: GCC 12 warns falsely (-Wrestrict) on
  // assigning a one-character literal when optimising.
  folder_path->assign(absolute ? 1 : 0, '/');
  return true;
}

bool read_link(int folder, const std::string& name, const struct stat& link, std::string* target) {
  // Some links (those of /proc) give no size: room for any path then.
  target->assign(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
  ssize_t length = readlinkat(folder, name.c_str(), target->data(), target->size());
  if (length < 0)
    return false;
  if (static_cast<std::size_t>(length) >= target->size()) {
    // Changed since it was looked at: not the link that was judged.
    errno = EAGAIN;
    return false;
  }
  target->resize(static_cast<std::size_t>(length));
  return true;
}

// Where a walk along a name has got to: the folder reached, its path, and
// the components still to take, the next one last.
struct Walk {
  int folder = -1;
  std::string folder_path;
  std::vector<std::string> pending;
  int links = 0;
};

// What the system gives as the text of a link to an open file that has no
// path: "pipe:[4026]", "socket:[17]", "anon_inode:[eventfd]".
bool names_an_open_file(const std::string& target) {
  std::size_t colon = target.find(":[");
  return colon != std::string::npos && colon > 0 && target.find('/') == std::string::npos && target.ends_with(']');
}

// Takes the target of the link `part` of the walk's folder in its place,
// when the rule allows it.
bool follow_link(Walk& walk, const std::string& part, const struct stat& link) {
  if (++walk.links > kMostLinksFollowed) {
    errno = ELOOP;
    return false;
  }
  if (!trusted_in_folder(walk.folder, link)) {
    errno = EACCES;
    return false;
  }
  std::string target;
  if (!read_link(walk.folder, part, link, &target))
    return false;
  if (target.starts_with('/') && !start_from(target, &walk.folder, &walk.folder_path))
    return false;
  push_components(target, walk.pending);
  return true;
}

// Whether the link `part`, the last of a name read, leads to an open file
// with no path; if so, and the rule allows the link, *read is that link.
bool leads_to_open_file(Walk& walk, const std::string& part, const struct stat& link, WrittenName* read) {
  std::string target;
  if (!read_link(walk.folder, part, link, &target) || !names_an_open_file(target) ||
      !trusted_in_folder(walk.folder, link))
    return false;
  // A name of the folder that only looks like one is walked to as any other.
  struct stat entry {};
  if (fstatat(walk.folder, target.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
    return false;
  *read = WrittenName{walk.folder, walk.folder_path, part, true};
  return true;
}

bool find_name(const std::string& name, bool reading, WrittenName* written) {
  Walk walk;
  if (!start_from(name, &walk.folder, &walk.folder_path))
    return false;
  push_components(name, walk.pending);
  while (!walk.pending.empty()) {
    std::string part = std::move(walk.pending.back());
    walk.pending.pop_back();
    bool last = walk.pending.empty();
    if (!last && (part.empty() || part == "."))
      continue;
    if (part.empty())
      part.push_back('.');
    struct stat info {};
    bool exists = fstatat(walk.folder, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(info.st_mode)) {
      if (reading && last && leads_to_open_file(walk, part, info, written))
        return true;
      if (!follow_link(walk, part, info))
        break;
      continue;
    }
    if (last) {
      *written = WrittenName{walk.folder, walk.folder_path, part};
      return true;
    }
    // Never through a link, and never anything but a folder (ENOTDIR).
    int next = exists ? open_folder_for_names(walk.folder, part.c_str()) : -1;
    if (next < 0)
      break;
    replace_folder(&walk.folder, next);
    walk.folder_path += part + "/";
  }
  int error = errno;
  replace_folder(&walk.folder, -1);
  errno = error;
  return false;
}

}  // namespace

bool trusted_in_folder(int folder, const struct stat& entry) {
  struct stat info {};
  if (fstat(folder, &info) != 0)
    return false;
  bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || entry.st_uid == geteuid() || entry.st_uid == info.st_uid;
}

bool find_written_name(const std::string& name, WrittenName* written) { return find_name(name, false, written); }

bool find_read_name(const std::string& name, WrittenName* read) { return find_name(name, true, read); }
