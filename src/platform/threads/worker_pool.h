// A few threads kept for the whole run, to take small tasks off the thread
// that hands them over: a task waits for the system (a disk's discard, a
// flush) while its giver goes on.  Threads are started only while every
// thread already started is busy, so a run that hands over one task at a
// time keeps one thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/threads/held_interrupts.h"

class WorkerPool {
 public:
  // At most most_threads threads, and at most most_pending tasks handed
  // over and not yet ended: beyond that run() waits, so that what the tasks
  // hold (descriptors, memory) stays bounded.
  WorkerPool(unsigned most_threads, std::size_t most_pending);
  // Waits for every task handed over, then ends the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Hands a task over.  It runs on the calling thread when no thread can
  // be had.  A task must not throw.
  void run(std::function<void()> task);

  // Waits until every task handed over so far has ended.
  void wait_until_idle();

  // Waits until every task handed over so far has ended, then ends the
  // threads: their stacks and whatever else they hold are let go.  Tasks
  // handed over afterwards start threads again.  Called from one thread.
  void end_threads();

  // The most threads it starts.
  unsigned most_threads() const { return most_threads_; }

 private:
  void work();
  void start_thread_if_all_busy();

  const unsigned most_threads_;
  const std::size_t most_pending_;
  std::mutex mutex_;
  std::condition_variable task_ready_;
  std::condition_variable task_ended_;
  std::deque<std::function<void()>> queue_;
  std::vector<PoolThread> threads_;
  std::size_t pending_ = 0;
  // Threads waiting for a task, and threads started that have not yet
  // begun to wait.
  std::size_t idle_ = 0;
  std::size_t starting_ = 0;
  bool stopping_ = false;
};
