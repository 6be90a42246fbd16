// A file's full buffer written on another thread while its writer fills
// the next: the copy into the system and the start of the bytes' way to
// the disk, which the system does on the caller's time, leave the thread
// that makes the bytes.  One write at a time per file, so that the bytes
// reach the file in order and the file is used by one thread at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/files/file_system.h"
#include "platform/threads/worker_pool.h"

class WriteBehind {
 public:
  WriteBehind() = default;
  // Waits for the write handed over.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Hands over the write of size bytes at data to file, then the start of
  // its write-back, on a thread of the pool; the bytes and the file are
  // left alone until wait().  The write before must have been waited for.
  // Done on this thread when there is no pool, or no thread can be had.
  void start(PendingFile& file, const char* data, std::size_t size, WorkerPool* pool);

  // Waits for the write handed over, if any; false when it failed.
  bool wait();

 private:
  void write(PendingFile& file, const char* data, std::size_t size);

  std::mutex mutex_;
  std::condition_variable ended_;
  bool busy_ = false;
  bool failed_ = false;
};
