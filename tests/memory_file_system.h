// A file system in memory for tests that fails as a disk does: files are
// names and bytes, read in short parts, any one operation (an open, a read,
// a write, a flush, the giving of a name, a listing) can be made to fail, the disk can be made small enough to fill
// up, buffers can be refused as when memory is exhausted or runs out part
// way (its own bookkeeping never runs out of memory in the program's place),
// a file's size can read as 0 as those of /proc do, and it tells
// which names were given and made durable, in order.  A listing holds "."
// and ".." as a system's does; names are told apart by case, as on Linux.  Conversions may run
// in it side by side, on threads of its own, as many as a run on a machine
// of eight processors has.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files/batch_file_system.h"
#include "platform/threads/executor.h"

class MemoryFileSystem final : public BatchFileSystem {
 public:
  using Files = std::map<std::string, std::string>;

  explicit MemoryFileSystem(Files files = {}) : files_(std::move(files)) { use_executor(&executor_); }

  // Makes the nth operation from now on fail with EIO (counted from 1); 0
  // fails none.  Also restarts the count.
  void fail_operation_at(long n);
  // Makes the nth operation from now on throw std::bad_alloc instead (counted
  // from 1), as one that needs memory does where there is none: the batch's
  // naming takes memory to hold each file it is given.  0 refuses none.
  // Also restarts the count.
  void refuse_memory_at(long n);
  long operations_counted() const { return operations_; }
  // Makes the nth making of names durable from now on fail with EIO
  // (counted from 1), whatever else fails; 0 fails none.
  void fail_durable_at(long n) {
    durables_ = 0;
    fail_durable_at_ = n;
  }
  // Makes the nth flush of a file's data from now on (counted from 1) fail
  // with EIO, or throw std::bad_alloc, as a file system that needs memory
  // for it and has none might; 0 fails none.
  void fail_flush_at(long n, bool for_want_of_memory) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushes_ = 0;
    fail_flush_at_ = n;
    flush_wants_memory_ = for_want_of_memory;
  }
  // Counts a flush of a file's data: true when it is the one to fail (errno
  // set), and throws std::bad_alloc when it is to fail for want of memory.
  bool flush_fails();
  // While on, every buffer allocation throws std::bad_alloc.
  void refuse_buffers(bool refuse) { refuse_buffers_ = refuse; }
  // Makes the nth buffer allocation from now on throw std::bad_alloc
  // (counted from 1), as when memory runs out part way; 0 refuses none.
  void refuse_buffer_at(long n) {
    buffers_ = 0;
    refuse_buffer_at_ = n;
  }
  // The file's size reads as 0 whatever it holds, as a file of /proc's does.
  void hide_size_of(const std::string& name) { sizes_hidden_.insert(name); }
  // A disk of this many bytes: files and files being written take their
  // size, and a write that does not fit fails with ENOSPC.
  void set_capacity(std::size_t bytes) { capacity_ = bytes; }
  // The name can never be given: naming a file that takes it fails with EIO.
  void refuse_name(const std::string& name) { refused_names_.insert(name); }
  bool refuses(const std::string& name) const { return refused_names_.contains(name); }
  // At most this many files open at once, read or written: an open beyond
  // fails with EMFILE.
  void set_most_open_files(long most) { most_open_files_ = most; }

  const Files& files() const { return files_; }
  // Every name opened for reading, or created to be replaced, whether or
  // not that succeeded.
  const std::set<std::string>& opened() const { return opened_; }
  // How many times each name was opened for reading.
  const std::map<std::string, int>& times_opened() const { return times_opened_; }
  const std::set<std::string>& created() const { return created_; }
  // "named NAME" when a file got its name ("unflushed, named NAME" when
  // its data had not been flushed), "durable" when the names were made
  // durable, in the order they happened.
  const std::vector<std::string>& events() const { return events_; }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override;
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override;
  bool make_names_durable() override;
  std::string identity_of(const std::string& name) override;
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override;

  // Counts an operation; true when it is the one to fail (errno set), and
  // throws std::bad_alloc when it is the one refused memory.
  bool operation_fails();
  // Takes room on the disk for a file being written, or gives it back
  // (a negative size); false, with errno ENOSPC, when it does not fit.
  bool take_room(long long bytes);
  // Names a file being written, whose room is already taken.
  void name_file(const std::string& name, std::string bytes, bool flushed);
  // Counts a file opened (false, with errno EMFILE, when too many are) or closed.
  bool open_file();
  void close_file();

 private:
  std::mutex mutex_;
  Files files_;
  std::vector<std::string> events_;
  std::set<std::string> opened_;
  std::map<std::string, int> times_opened_;
  std::set<std::string> created_;
  std::set<std::string> refused_names_;
  std::set<std::string> sizes_hidden_;
  std::size_t capacity_ = static_cast<std::size_t>(-1);
  std::size_t pending_bytes_ = 0;
  long operations_ = 0;
  long open_files_ = 0;
  long flushes_ = 0;
  long fail_flush_at_ = 0;
  bool flush_wants_memory_ = false;
  long durables_ = 0;
  long fail_durable_at_ = 0;
  long most_open_files_ = 1L << 30;
  long fail_at_ = 0;
  long refuse_memory_at_ = 0;
  bool refuse_buffers_ = false;
  long buffers_ = 0;
  long refuse_buffer_at_ = 0;
  // Last, so that its threads end before what their tasks use.
  Executor executor_{8};
};
