// The threads of a run: made once, in run_converter, sized once, and handed
// down with the file system to every step that hands work to another
// thread; nothing else starts one.  Work that waits for other work goes to
// another lane than the work it waits for, so that no task waits for one
// queued behind it.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/threads/worker_pool.h"

class Executor {
 public:
  // workers: how many conversions of a batch run side by side, at least 1.
  explicit Executor(unsigned workers);
  // Waits for every task, then ends every thread.
  ~Executor() { let_threads_go(); }
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  unsigned workers() const { return workers_; }

  // A batch's conversions, beside the thread that hands them over.
  WorkerPool& conversions() { return conversions_; }
  // The flushes of a group's files: each waits for the disk, so many at once.
  WorkerPool& flushes() { return flushes_; }
  // The group converted while the group before it is named.
  WorkerPool& aside() { return aside_; }
  // A file's full buffer written while its writer fills the next.
  WorkerPool& writes() { return writes_; }
  // The windows of a large source, parsed while the next are read.
  WorkerPool& parses() { return parses_; }
  // An import's backup, copied while the import reads its source.
  WorkerPool& copies() { return copies_; }
  // The old files a rename replaced, freed off the thread that names.
  WorkerPool& closes() { return closes_; }
  // The names of a naming run, given beside the thread that names.
  WorkerPool& names() { return names_; }

  // Waits for every task handed over, then ends every thread, lane by lane
  // in the order their tasks wait for one another: what runs next (a
  // conversion run again alone) has no thread of the run beside it, no
  // stack, no descriptor.  Threads start again as work comes.
  void let_threads_go();

 private:
  unsigned workers_;
  WorkerPool aside_;
  WorkerPool conversions_;
  WorkerPool flushes_;
  WorkerPool copies_;
  WorkerPool parses_;
  WorkerPool writes_;
  WorkerPool closes_;
  WorkerPool names_;
};

// Runs the task on the pool, or here when there is none (a file system no
// run gave an executor: everything on the calling thread).
void hand_over(WorkerPool* pool, std::function<void()> task);

// The lane of the file system's executor, or nullptr when it has none.
class FileSystem;
WorkerPool* lane_of(const FileSystem& files, WorkerPool& (Executor::*lane)());

// Runs work on up to `most` threads, this one and those of the pool, and
// waits for them all; work takes its tasks itself, so fewer threads, or
// none beside this one (no pool), do the same work.  The pool's threads
// are kept from one call to the next, instead of started for each.
template <typename Work>
void run_on_threads(WorkerPool* pool, std::size_t most, const Work& work) {
  if (pool == nullptr) {
    work();
    return;
  }
  for (std::size_t i = 1; i < most; ++i)
    pool->run([&work] { work(); });
  work();
  pool->wait_until_idle();
}
