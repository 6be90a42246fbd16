#include "platform/files/write_behind.h"

#include <new>

#include "platform/threads/executor.h"

WriteBehind::~WriteBehind() { wait(); }

void WriteBehind::start(PendingFile& file, const char* data, std::size_t size, WorkerPool* pool) {
  {
    std::lock_guard lock(mutex_);
    busy_ = true;
  }
  try {
    hand_over(pool, [this, &file, data, size] { write(file, data, size); });
  } catch (const std::bad_alloc&) {
    // No room to hand it over: written here.
    write(file, data, size);
  }
}

// The file's own failures are told by its result; a write that throws
// (no memory for it) failed as well.
void WriteBehind::write(PendingFile& file, const char* data, std::size_t size) {
  bool ok = false;
  try {
    ok = file.write(data, size);
    if (ok)
      file.start_writeback();
  } catch (...) {
    ok = false;
  }
  std::lock_guard lock(mutex_);
  failed_ = failed_ || !ok;
  busy_ = false;
  ended_.notify_all();
}

bool WriteBehind::wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return !busy_; });
  return !failed_;
}
