#include "platform/deferred_close.h"

#include <unistd.h>

#include "platform/worker_pool.h"

namespace {

// Frees of several files overlap on a few threads; more gain little, as the
// disk takes the discards one after another.  The bound keeps the
// descriptors held far below any limit of open files.
constexpr unsigned kClosingThreads = 4;
constexpr std::size_t kMostPendingCloses = 64;

// Made on the first use, ended with the program: its end waits for the
// closes still pending, so the program never ends while a file is being
// freed.
WorkerPool& closing_pool() {
  static WorkerPool pool(kClosingThreads, kMostPendingCloses);
  return pool;
}

}  // namespace

void wait_for_closes() { closing_pool().wait_until_idle(); }

void close_later(int fd) {
  if (fd >= 0)
    closing_pool().run([fd] { ::close(fd); });
}
