// Files written to replace others on POSIX systems: an unnamed temporary
// file (where the system has them) linked to its name when complete, or a
// hidden named one renamed onto it; each flushed to the disk before it is
// named, and its folder flushed after.  Attributes are taken over with
// fchown, the extended attributes (the access ACL among them) and fchmod.
// Signal handlers remove a named temporary file when the program is
// interrupted.  Everything written is named relative to the folder
// that find_written_name reached, so that no link put in later redirects it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/directory_listing.h"
#include "platform/files/file_extras.h"
#include "platform/files/file_system_posix.h"
#include "platform/files/path.h"
#include "platform/files/written_name_posix.h"
#include "platform/threads/executor.h"

namespace {

constexpr int kMostLinksFollowed = 40;
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

// The temporary files being written, for the signal handler: room for
// every file a batch holds at once.  Each slot holds its file's folder and
// name itself, so that what the handler reads is never freed or changed
// under it; only lock-free atomics and async-signal-safe calls are used
// there.  A slot is free, being filled by its thread, held for its file, or
// taken by the handler, after which it is never given out again.  All of
// it starts as zeros, so that the table takes no room in the program file.
enum SlotState : int { kFree, kFilling, kHeld, kTakenByHandler };
// A temporary name is ".chtconv-", the process id and a count.
constexpr std::size_t kLeafRoom = 48;
struct TemporarySlot {
  std::atomic<int> state{kFree};
  int folder = 0;
  std::array<char, kLeafRoom> leaf{};
};
std::array<TemporarySlot, 1024> g_temporaries{};

// Threads between handing a name to the handler and creating its file, so
// that a stop waits for each file to exist before it removes the names, and
// whether a stop has begun, so that no thread creates one after it.
std::atomic<int> g_creating{0};
std::atomic<bool> g_stopping{false};
thread_local bool t_creating = false;

// Waits, a little at a time and at most a few seconds, for the threads
// creating a named temporary file (never this one, which the signal holds).
void wait_for_files_being_created() {
  int own = t_creating ? 1 : 0;
  struct timespec pause {
    0, 1000000
  };
  for (int waited = 0; g_creating.load() > own && waited < 5000; ++waited)
    nanosleep(&pause, nullptr);
}

void remove_temporaries_and_end(int signal) {
  g_stopping.store(true);
  wait_for_files_being_created();
  for (TemporarySlot& slot : g_temporaries) {
    int held = kHeld;
    if (slot.state.compare_exchange_strong(held, kTakenByHandler))
      ::unlinkat(slot.folder, slot.leaf.data(), 0);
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

// Hands the temporary file `leaf` in `folder` to the signal handler; the
// slot it took, or -1 when none is left (the file is then left behind by
// an interrupt, as it is by a kill).  Slots in use are passed over by
// reading them, without a locked operation each, which a batch's threads
// naming thousands of files would all wait on.
int remember_temporary(int folder, const char* leaf) {
  std::size_t length = std::strlen(leaf);
  if (length >= kLeafRoom)
    return -1;
  for (std::size_t at = 0; at < g_temporaries.size(); ++at) {
    TemporarySlot& slot = g_temporaries[at];
    int free = kFree;
    if (slot.state.load(std::memory_order_relaxed) != kFree || !slot.state.compare_exchange_strong(free, kFilling))
      continue;
    slot.folder = folder;
    std::memcpy(slot.leaf.data(), leaf, length + 1);
    slot.state.store(kHeld);
    return static_cast<int>(at);
  }
  return -1;
}

// Takes the file back from the handler.  A slot the handler has taken stays
// its own: the program is ending.
void forget_temporary(int* slot) {
  if (*slot < 0)
    return;
  int held = kHeld;
  g_temporaries[static_cast<std::size_t>(*slot)].state.compare_exchange_strong(held, kFree);
  *slot = -1;
}

// Between the two, a file may be made under a name handed to the handler:
// a stop waits for it to be made, and once one has begun none is made
// (false, with errno EINTR).
bool begin_creating() {
  g_creating.fetch_add(1);
  t_creating = true;
  if (!g_stopping.load())
    return true;
  t_creating = false;
  g_creating.fetch_sub(1);
  errno = EINTR;
  return false;
}

void end_creating() {
  t_creating = false;
  g_creating.fetch_sub(1);
}

std::string directory_of(const std::string& path) { return path.substr(0, directory_length(path)); }

// The file a name that is read stands for: its symbolic links followed as
// far as they go, a dangling one to the name it would give.  A loop, or a
// link that cannot be read, leaves the path where the walk stopped.
void follow_links(std::string& path) {
  for (int hops = 0; hops < kMostLinksFollowed; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
      return;
    target.resize(static_cast<std::size_t>(length));
    if (!target.starts_with('/'))
      target.insert(0, directory_of(path));
    path = target;
  }
}

// A short name beginning with '.', so that no pattern walk meets it and any
// final name the file system takes can be written through it.
std::string temporary_name(const std::string& directory) {
  static std::atomic<unsigned> attempt = 0;
  static const std::string process = std::to_string(getpid());
  return directory + ".chtconv-" + process + "-" + std::to_string(attempt++);
}

// The name of the temporary file `name` inside its folder.
const char* leaf_of(const std::string& name, const WrittenName& beside) {
  return name.c_str() + beside.folder_path.size();
}

// Makes a file under a new hidden name beside `beside`, kept in *name, with
// make(leaf), which is false with errno set when it cannot.  The name is
// handed to the signal handler before the file exists, so that no moment
// leaves a file of that name behind.  The names hold this process's id: one
// that is there already is a leftover of a process gone, and the next name
// is tried.  False, with *name empty, when no name could be given.
template <typename Make>
bool make_under_temporary_name(const WrittenName& beside, std::string* name, int* slot, const Make& make) {
  for (int tries = 0; tries < 1000; ++tries) {
    *name = temporary_name(beside.folder_path);
    *slot = remember_temporary(beside.folder, leaf_of(*name, beside));
    bool made = false;
    if (begin_creating()) {
      made = make(leaf_of(*name, beside));
      end_creating();
    }
    if (made)
      return true;
    int error = errno;
    forget_temporary(slot);
    errno = error;
    if (errno != EEXIST)
      break;
  }
  name->clear();
  return false;
}

int open_named_temporary(const WrittenName& beside, std::string* name, int* slot) {
  int fd = -1;
  bool made = make_under_temporary_name(beside, name, slot, [&](const char* leaf) {
    fd = openat(beside.folder, leaf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  return made ? fd : -1;
}

// Gives the unnamed file fd a hidden name beside the final name, for the
// rename.
bool link_to_temporary_name(int fd, const WrittenName& beside, std::string* name, int* slot) {
  return make_under_temporary_name(beside, name, slot,
                                   [&](const char* leaf) { return link_unnamed_file(fd, beside.folder, leaf); });
}

// What a new file takes its attributes from: the file replaced or the
// original of a copy, held open (-1 when it could not be held: then no
// extended attribute is taken), and what it is.
struct Likeness {
  int fd = -1;
  struct stat info {};
  bool copy = false;
};

// The attributes of `like`: owner and group where this process may set
// them, extended attributes, and permission bits, never wider than the
// file had.  The set-id bits, which writing clears, are kept in
// *mode_after_writes, to be set again once the data is written (-1:
// nothing to set then).
bool take_attributes(int fd, const Likeness& like, int* mode_after_writes) {
  bool owner_kept = fchown(fd, like.info.st_uid, like.info.st_gid) == 0;
  if (!copy_extended_attributes(like.fd, fd))
    return false;
  mode_t mode = like.info.st_mode & 0777;
  // A backup stays writable by its owner, so that the next import can
  // replace it even when the cheat file it copies was read-only.
  if (like.copy)
    mode |= S_IWUSR;
  mode_t special = like.info.st_mode & (kSetIdBits | S_ISVTX);
  *mode_after_writes = owner_kept && special != 0 ? static_cast<int>(mode | special) : -1;
  return fchmod(fd, mode) == 0;
}

// Another user's regular file or named pipe in a shared folder, as the
// system's protected_regular=2 and protected_fifos=2 refuse to open them
// for writing: whatever it is set to, such a file is neither written nor
// replaced (EACCES), so that no one gets what is written by putting a file
// of theirs, or a pipe they read, under the name.
bool planted_output(const WrittenName& name, const struct stat& info) {
  if ((S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) && !trusted_in_folder(name.folder, info)) {
    errno = EACCES;
    return true;
  }
  return false;
}

int open_in_place(const WrittenName& name) {
  // Not blocking in open(): a named pipe that nothing reads would hold the
  // program forever.  Not through a link either: the name was looked at
  // as what it is, and a link put there since is not followed.
  int fd = openat(name.folder, name.leaf.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0)
    return -1;
  // What was opened is judged again: a pipe another user put there since.
  struct stat info {};
  if (fstat(fd, &info) != 0 || planted_output(name, info)) {
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The file that was replaced, held so that its attributes are read from
// what was judged and not from a name that may since lead elsewhere.
bool hold_replaced(const WrittenName& name, Likeness* like) {
  like->fd = open_to_hold(name.folder, name.leaf);
  // Where it cannot be held (a file this process may write but not read,
  // on a system that holds files only for reading) it is taken as looked at.
  if (like->fd < 0)
    return true;
  if (fstat(like->fd, &like->info) == 0 && S_ISREG(like->info.st_mode))
    return true;
  // Changed since it was looked at: not the file that was judged.
  ::close(std::exchange(like->fd, -1));
  errno = EAGAIN;
  return false;
}

class PosixPendingFile final : public PendingFile {
 public:
  PosixPendingFile(UnflushedFolders& folders, WorkerPool* closes) : folders_(folders), closes_(closes) {}
  ~PosixPendingFile() override {
    discard();
    if (name_.folder >= 0)
      ::close(name_.folder);
  }
  PosixPendingFile(const PosixPendingFile&) = delete;
  PosixPendingFile& operator=(const PosixPendingFile&) = delete;

  bool open(const std::string& final_name, const PosixReadableFile* model, bool unnamed_files);
  bool write(const char* data, std::size_t size) override;
  bool copy_rest_of(ReadableFile& source, bool* copied) override;
  bool seek_to(long long offset) override { return lseek(fd_, offset, SEEK_SET) >= 0; }
  bool seek_to_end() override { return lseek(fd_, 0, SEEK_END) >= 0; }
  void start_writeback() override;
  bool complete() override;
  bool flush_data() override { return in_place_ || fsync(fd_) == 0; }
  bool give_name() override;

 private:
  bool may_replace(const struct stat& replaced, const PosixReadableFile* model) const;
  bool open_replacement(bool unnamed_files);
  bool take_attributes_of(const struct stat& replaced, const PosixReadableFile* model);
  bool give_final_name(bool unnamed);
  void discard();

  UnflushedFolders& folders_;
  // Where the old file replaced is closed, or none.
  WorkerPool* closes_;
  // The file actually replaced: final name with its symbolic links followed,
  // as the folder holding it and its name there.
  WrittenName name_;
  // The temporary file's name; empty while it has none.
  std::string temp_name_;
  // Its slot in the signal handler's table, -1 for none.
  int temp_slot_ = -1;
  bool final_exists_ = false;
  // The temporary file has no name of its own; it is linked when complete.
  bool anonymous_ = false;
  // A device or a pipe, written as it is.
  bool in_place_ = false;
  // The permission bits to set once the data is written, -1 for none.
  int mode_after_writes_ = -1;
  int fd_ = -1;
};

bool PosixPendingFile::open_replacement(bool unnamed_files) {
  fd_ = unnamed_files ? open_unnamed_file(name_.folder) : -1;
  anonymous_ = fd_ >= 0;
  if (!anonymous_)
    fd_ = open_named_temporary(name_, &temp_name_, &temp_slot_);
  return fd_ >= 0;
}

// Whether the file of the final name, looked at as `replaced`, may be
// replaced, and a copy of `model` made; false with errno set.
bool PosixPendingFile::may_replace(const struct stat& replaced, const PosixReadableFile* model) const {
  if (final_exists_ && S_ISDIR(replaced.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (final_exists_ && planted_output(name_, replaced))
    return false;
  // The copy of a file that will not be replaced is not made either.
  if (model != nullptr && model->refused_as_output()) {
    errno = EACCES;
    return false;
  }
  // What the user may not write is not replaced behind their back.
  return !final_exists_ || faccessat(name_.folder, name_.leaf.c_str(), W_OK, AT_EACCESS) == 0;
}

// The new file takes the attributes of the model, or of the file replaced.
bool PosixPendingFile::take_attributes_of(const struct stat& replaced, const PosixReadableFile* model) {
  Likeness like;
  like.info = replaced;
  int model_fd = model != nullptr ? model->descriptor() : -1;
  like.copy = model_fd >= 0 && fstat(model_fd, &like.info) == 0;
  if (like.copy)
    like.fd = model_fd;
  else if (!final_exists_)
    return true;
  else if (!hold_replaced(name_, &like))
    return false;
  bool taken = take_attributes(fd_, like, &mode_after_writes_);
  if (!like.copy && like.fd >= 0)
    ::close(like.fd);
  return taken;
}

bool PosixPendingFile::open(const std::string& final_name, const PosixReadableFile* model, bool unnamed_files) {
  install_interrupt_cleanup();
  if (!find_written_name(final_name, &name_))
    return false;
  struct stat replaced {};
  final_exists_ = fstatat(name_.folder, name_.leaf.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
  if (!may_replace(replaced, model))
    return false;
  // A device or a named pipe is written as it is, never replaced by a file.
  if (final_exists_ && !S_ISREG(replaced.st_mode)) {
    in_place_ = true;
    fd_ = open_in_place(name_);
    return fd_ >= 0;
  }
  return open_replacement(unnamed_files) && take_attributes_of(replaced, model);
}

bool PosixPendingFile::write(const char* data, std::size_t size) {
  while (size > 0) {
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

bool PosixPendingFile::copy_rest_of(ReadableFile& source, bool* copied) {
  *copied = false;
  auto* from = dynamic_cast<PosixReadableFile*>(&source);
  if (from == nullptr)
    return true;
  SystemCopy result = copy_rest_by_system(from->descriptor(), fd_);
  *copied = result == SystemCopy::kDone;
  return result != SystemCopy::kFailed;
}

void PosixPendingFile::start_writeback() {
  if (!in_place_)
    ::start_writeback(fd_);
}

// The set-id bits that writing cleared come back before the data is
// flushed, so that the flush takes them to the disk too.
bool PosixPendingFile::complete() {
  return in_place_ || mode_after_writes_ < 0 || fchmod(fd_, static_cast<mode_t>(mode_after_writes_)) == 0;
}

// A final name that is not there yet is given at once, straight to an
// unnamed file: the file is complete the moment it appears.  One that is
// there is replaced by a rename, from a name given just for that.
bool PosixPendingFile::give_final_name(bool unnamed) {
  if (unnamed && !final_exists_ && link_unnamed_file(fd_, name_.folder, name_.leaf))
    return true;
  if (unnamed && !link_to_temporary_name(fd_, name_, &temp_name_, &temp_slot_))
    return false;
  // The old file is freed as its last descriptor closes, off this thread.
  int old_file = final_exists_ ? open_to_hold(name_.folder, name_.leaf) : -1;
  if (renameat(name_.folder, leaf_of(temp_name_, name_), name_.folder, name_.leaf.c_str()) != 0) {
    if (old_file >= 0)
      ::close(old_file);
    return false;
  }
  if (old_file >= 0)
    hand_over(closes_, [old_file] { ::close(old_file); });
  forget_temporary(&temp_slot_);
  temp_name_.clear();
  return true;
}

bool PosixPendingFile::give_name() {
  if (in_place_)
    return ::close(std::exchange(fd_, -1)) == 0;
  bool ok = true;
  if (anonymous_) {
    // Named through its descriptor, then closed: the flush has already
    // reported any failure of the data.
    ok = give_final_name(true);
    ::close(std::exchange(fd_, -1));
  } else {
    ok = ::close(std::exchange(fd_, -1)) == 0 && give_final_name(false);
  }
  if (ok)
    folders_.note(&name_.folder);
  return ok;
}

void PosixPendingFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_name_.empty()) {
    unlinkat(name_.folder, leaf_of(temp_name_, name_), 0);
    forget_temporary(&temp_slot_);
    temp_name_.clear();
  }
}

}  // namespace

std::unique_ptr<PendingFile> create_posix_replacing(const std::string& final_name, const PosixReadableFile* model,
                                                    bool unnamed_files, UnflushedFolders& folders, WorkerPool* closes) {
  auto file = std::make_unique<PosixPendingFile>(folders, closes);
  if (!file->open(final_name, model, unnamed_files))
    return nullptr;
  return file;
}

bool posix_writes_unnamed_files_in(const std::string& directory) {
  // Through "." inside it: the folder may well be named by a link.
  std::string inside = directory.empty() || directory.ends_with('/') ? directory + "." : directory + "/.";
  int folder = open_folder_for_names(AT_FDCWD, inside.c_str());
  if (folder < 0)
    return false;
  int fd = open_unnamed_file(folder);
  ::close(folder);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

std::string posix_identity_of(const std::string& name, std::map<std::string, std::string>& real_folders,
                              std::mutex& guard) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0)
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  std::string path = name;
  follow_links(path);
  // A name that is not there yet: its folder as the system knows it, and
  // the name without regard to case, for file systems that ignore it.
  std::string folder = directory_of(path);
  std::lock_guard lock(guard);
  auto known = real_folders.find(folder);
  if (known == real_folders.end()) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    known = real_folders.emplace(folder, error ? folder : real.string()).first;
  }
  return "name " + known->second + "/" + folded_for_matching(std::string_view(path).substr(folder.size()));
}
