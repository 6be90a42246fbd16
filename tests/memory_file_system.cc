/*
 * Keeps files as strings in a map and makes chosen steps fail on demand. Opening a name hands out
 * a reader or a pending file that holds a reference back to the file system, so the file system
 * must outlive both; through it they count operations, take disk room and give back their open
 * slot when destroyed. A pending file's bytes stay its own until give_name moves them into the
 * map. The shared counters sit behind a mutex that is not recursive, so methods call the counting
 * helpers before they lock it themselves.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>

#include "refused_allocations.h"

namespace {

// At most this many bytes a read: a disk gives a file in parts, and a
// reader must not take the end of one for the end of the file.
constexpr std::size_t kMostPerRead = 16;

// Holds its own copy of the bytes, taken at the open: replacing the name later does not change
// what an open reader gives.
class MemoryReadableFile final : public ReadableFile {
 public:
  MemoryReadableFile(MemoryFileSystem& files, std::string bytes, bool size_hidden)
      : files_(files), bytes_(std::move(bytes)), size_hidden_(size_hidden) {}
  ~MemoryReadableFile() override { files_.close_file(); }
  // A copy would give back the same open slot a second time when destroyed.
  MemoryReadableFile(const MemoryReadableFile&) = delete;
  MemoryReadableFile& operator=(const MemoryReadableFile&) = delete;

  long long read_some(char* out, std::size_t n) override {
    if (files_.operation_fails())
      return -1;
    // The smallest of the three wins: 40 bytes read with n = 64 come as 16, 16, 8 and then 0,
    // which is the end of the file. That last read counts as an operation too.
    std::size_t chunk = std::min({n, kMostPerRead, bytes_.size() - at_});
    std::memcpy(out, bytes_.data() + at_, chunk);
    at_ += chunk;
    return static_cast<long long>(chunk);
  }

  long long regular_file_size() const override { return size_hidden_ ? 0 : static_cast<long long>(bytes_.size()); }

 private:
  MemoryFileSystem& files_;
  std::string bytes_;
  bool size_hidden_;
  std::size_t at_ = 0;
};

class MemoryPendingFile final : public PendingFile {
 public:
  MemoryPendingFile(MemoryFileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}
  ~MemoryPendingFile() override {
    // Gives back the room of a file that was never named; after a successful give_name bytes_ is
    // empty and this returns nothing.
    files_.take_room(-static_cast<long long>(bytes_.size()));
    files_.close_file();
  }
  MemoryPendingFile(const MemoryPendingFile&) = delete;
  MemoryPendingFile& operator=(const MemoryPendingFile&) = delete;

  bool write(const char* data, std::size_t size) override {
    AllocationsGranted granted;
    if (files_.operation_fails())
      return false;
    // Only growth takes room. With 10 bytes held and at_ at 4, writing 8 ends at 12 and takes 2;
    // overwriting after a seek takes none. Room is taken before anything changes, so a refused
    // write leaves bytes and position as they were.
    std::size_t grown = at_ + size > bytes_.size() ? at_ + size - bytes_.size() : 0;
    if (!files_.take_room(static_cast<long long>(grown)))
      return false;
    if (at_ + size > bytes_.size())
      bytes_.resize(at_ + size);
    std::memcpy(bytes_.data() + at_, data, size);
    at_ += size;
    return true;
  }

  // Succeeds with nothing copied and the position unmoved, and is not counted as an operation.
  bool copy_rest_of(ReadableFile& /*source*/, bool* copied) override {
    *copied = false;
    return true;
  }

  bool seek_to(long long offset) override {
    if (files_.operation_fails())
      return false;
    // An offset past the end lands on the end, so a later write leaves no gap.
    at_ = std::min(static_cast<std::size_t>(offset), bytes_.size());
    return true;
  }

  bool seek_to_end() override {
    if (files_.operation_fails())
      return false;
    at_ = bytes_.size();
    return true;
  }

  void start_writeback() override {}

  bool complete() override {
    completed_ = true;
    return true;
  }
  bool flush_data() override {
    // When the operation itself fails, flush_fails is not reached and the flush goes uncounted.
    if (files_.operation_fails() || files_.flush_fails())
      return false;
    flushed_ = true;
    return true;
  }

  // A file is named only once it is complete (its set-id bits set again):
  // a caller that skips that step fails like a disk that lost the file.
  // One named before its data was flushed is told in the events.
  bool give_name() override {
    AllocationsGranted granted;
    if (!completed_ || files_.refuses(name_)) {
      errno = EIO;
      return false;
    }
    if (files_.operation_fails())
      return false;
    files_.name_file(name_, std::move(bytes_), flushed_);
    // name_file has already taken these bytes off the pending count; without the clear the
    // destructor might take them off again.
    bytes_.clear();
    return true;
  }

 private:
  MemoryFileSystem& files_;
  std::string name_;
  std::string bytes_;
  std::size_t at_ = 0;
  bool completed_ = false;
  bool flushed_ = false;
};

}  // namespace

// Shares its count with refuse_memory_at: setting one leaves the other armed, and restarts it from
// 1 as well.
void MemoryFileSystem::fail_operation_at(long n) {
  operations_ = 0;
  fail_at_ = n;
}

void MemoryFileSystem::refuse_memory_at(long n) {
  operations_ = 0;
  refuse_memory_at_ = n;
}

bool MemoryFileSystem::operation_fails() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++operations_;
  if (refuse_memory_at_ != 0 && operations_ == refuse_memory_at_)
    throw std::bad_alloc();
  if (fail_at_ != 0 && operations_ == fail_at_) {
    errno = EIO;
    return true;
  }
  return false;
}

bool MemoryFileSystem::flush_fails() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The count is raised before it is compared, so it is at least 1 and a setting of 0 never
  // matches.
  if (++flushes_ != fail_flush_at_)
    return false;
  if (flush_wants_memory_)
    throw std::bad_alloc();
  errno = EIO;
  return true;
}

bool MemoryFileSystem::take_room(long long bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Named and pending bytes both count, so a file being replaced takes room beside its
  // replacement: with a capacity of 100 and an old file of 60, a new one may grow to 40.
  std::size_t used = pending_bytes_;
  for (const auto& [name, content] : files_)
    used += content.size();
  if (bytes > 0 && used + static_cast<std::size_t>(bytes) > capacity_) {
    errno = ENOSPC;
    return false;
  }
  if (bytes >= 0)
    pending_bytes_ += static_cast<std::size_t>(bytes);
  else
    pending_bytes_ -= static_cast<std::size_t>(-bytes);
  return true;
}

void MemoryFileSystem::name_file(const std::string& name, std::string bytes, bool flushed) {
  AllocationsGranted granted;
  std::lock_guard<std::mutex> lock(mutex_);
  // From here the bytes count as a named file's, and those they replace stop counting. The size
  // must be read before the move.
  pending_bytes_ -= bytes.size();
  files_[name] = std::move(bytes);
  events_.push_back((flushed ? "named " : "unflushed, named ") + name);
}

bool MemoryFileSystem::open_file() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_files_ >= most_open_files_) {
    errno = EMFILE;
    return false;
  }
  ++open_files_;
  return true;
}

void MemoryFileSystem::close_file() {
  std::lock_guard<std::mutex> lock(mutex_);
  --open_files_;
}

std::unique_ptr<ReadableFile> MemoryFileSystem::open_for_reading(const std::string& path) {
  AllocationsGranted granted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.insert(path);
    ++times_opened_[path];
  }
  // Runs between two locked blocks because it locks the mutex itself.
  if (operation_fails())
    return nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!files_.contains(path)) {
      errno = ENOENT;
      return nullptr;
    }
  }
  // Comes after the check for the name, so a missing file takes no open slot. Names are never
  // removed from the map, so the find below succeeds.
  if (!open_file())
    return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = files_.find(path);
  return std::make_unique<MemoryReadableFile>(*this, found->second, sizes_hidden_.contains(path));
}

std::unique_ptr<PendingFile> MemoryFileSystem::create_replacing(const std::string& final_name,
                                                                const ReadableFile* /*model*/) {
  AllocationsGranted granted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    created_.insert(final_name);
  }
  // A failed operation stops before open_file, so no slot is taken that no destructor would give
  // back.
  if (operation_fails() || !open_file())
    return nullptr;
  return std::make_unique<MemoryPendingFile>(*this, final_name);
}

bool MemoryFileSystem::list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) {
  if (operation_fails())
    return false;
  take(".");
  take("..");
  for (const auto& [name, bytes] : files_) {
    // The directory is a plain prefix: "d/" gives "d/a" as "a" and skips "d/e/a", while an empty
    // one gives just the names without a slash.
    if (name.starts_with(directory) && name.find('/', directory.size()) == std::string::npos)
      take(std::string_view(name).substr(directory.size()));
  }
  return true;
}

bool MemoryFileSystem::make_names_durable() {
  AllocationsGranted granted;
  if (operation_fails())
    return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (++durables_ == fail_durable_at_) {
    errno = EIO;
    return false;
  }
  events_.emplace_back("durable");
  return true;
}

std::string MemoryFileSystem::identity_of(const std::string& name) { return name; }

std::unique_ptr<char[]> MemoryFileSystem::allocate_buffer(std::size_t size) {
  bool refused = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // While all buffers are refused, the allocations are not counted towards the nth.
    refused = refuse_buffers_ || ++buffers_ == refuse_buffer_at_;
  }
  if (refused)
    throw std::bad_alloc();
  return FileSystem::allocate_buffer(size);
}
