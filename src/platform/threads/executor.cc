#include "platform/threads/executor.h"

#include <algorithm>

#include "platform/files/file_system.h"

namespace {

// The flushes wait for the disk, not for a processor: as many as the disk
// takes together.
constexpr unsigned kMostFlushers = 32;
// Frees of several files overlap on a few threads; more gain little, as
// the disk takes the discards one after another.  The bound keeps the
// descriptors held far below any limit of open files.
constexpr unsigned kClosingThreads = 4;
constexpr std::size_t kMostPendingCloses = 64;
// Far beyond the windows that the reads of a batch's conversions keep in
// flight together; were it reached, a read would wait for a window to be
// parsed, which never waits itself.
constexpr std::size_t kMostPendingWindows = 256;
constexpr std::size_t kMostCopiesPending = 64;
// A folder takes one new name at a time (its lock): a second thread gives
// a name while the first does what its name needs beside that (the old
// file held, its own descriptor closed); more would only wait on the lock,
// some of them spinning on a processor the conversions need.
constexpr unsigned kMostNamers = 2;
// A helper that comes once its run is named finds nothing left to do: the
// naming thread goes on without it, and handing over the next run's does
// not wait for it either.
constexpr std::size_t kMostPendingNamers = 64;

}  // namespace

// The thread that hands the conversions over runs one of them itself.  Each
// conversion writes, copies and parses on at most one thread at a time, and
// a pool starts a thread only when every other is busy.
Executor::Executor(unsigned workers)
    : workers_(std::max(workers, 1U)),
      aside_(1, 1),
      conversions_(workers_ - 1, workers_),
      flushes_(kMostFlushers - 1, kMostFlushers),
      copies_(workers_, kMostCopiesPending),
      parses_(workers_, kMostPendingWindows),
      writes_(workers_, std::size_t{2} * workers_),
      closes_(kClosingThreads, kMostPendingCloses),
      names_(kMostNamers - 1, kMostPendingNamers) {}

void Executor::let_threads_go() {
  for (WorkerPool* pool : {&aside_, &conversions_, &flushes_, &names_, &copies_, &parses_, &writes_, &closes_})
    pool->end_threads();
}

void hand_over(WorkerPool* pool, std::function<void()> task) {
  if (pool != nullptr)
    pool->run(std::move(task));
  else
    task();
}

WorkerPool* lane_of(const FileSystem& files, WorkerPool& (Executor::*lane)()) {
  Executor* executor = files.executor();
  return executor != nullptr ? &(executor->*lane)() : nullptr;
}
