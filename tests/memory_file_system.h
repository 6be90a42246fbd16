// A file system in memory for tests: files are names and bytes, any one
// operation can be made to fail, the disk can be made small enough to fill
// up, buffers can be refused as when memory is exhausted, and it tells
// which names were given and made durable, in order.  Conversions may run
// in it side by side.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

class MemoryFileSystem final : public FileSystem {
 public:
  using Files = std::map<std::string, std::string>;

  explicit MemoryFileSystem(Files files = {}) : files_(std::move(files)) {}

  // Makes the nth operation from now on fail with EIO (counted from 1); 0
  // fails none.  Also restarts the count.
  void fail_operation_at(long n);
  long operations_counted() const { return operations_; }
  // While on, every buffer allocation throws std::bad_alloc.
  void refuse_buffers(bool refuse) { refuse_buffers_ = refuse; }
  // A disk of this many bytes: files and files being written take their
  // size, and a write that does not fit fails with ENOSPC.
  void set_capacity(std::size_t bytes) { capacity_ = bytes; }
  // Each read gives at most this many bytes, as a read may on any file.
  void set_read_size(std::size_t bytes) { read_size_ = bytes; }
  std::size_t read_size() const { return read_size_; }

  const Files& files() const { return files_; }
  // "named NAME" when a file got its name, "durable" when the names were
  // made durable, in the order they happened.
  const std::vector<std::string>& events() const { return events_; }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override;
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override;
  bool make_names_durable() override;
  bool writes_unnamed_files_in(const std::string& directory) override;
  bool flush_data_together(const std::vector<std::string>& names) override;
  std::string identity_of(const std::string& name) override;
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override;

  // Counts an operation; true when it is the one to fail (errno set).
  bool operation_fails();
  // Takes room on the disk for a file being written, or gives it back
  // (a negative size); false, with errno ENOSPC, when it does not fit.
  bool take_room(long long bytes);
  // Names a file being written, whose room is already taken.
  void name_file(const std::string& name, std::string bytes);

 private:
  std::mutex mutex_;
  Files files_;
  std::vector<std::string> events_;
  std::size_t capacity_ = static_cast<std::size_t>(-1);
  std::size_t read_size_ = static_cast<std::size_t>(-1);
  std::size_t pending_bytes_ = 0;
  long operations_ = 0;
  long fail_at_ = 0;
  bool refuse_buffers_ = false;
};
