// The threads that parse the windows of a large source, created once per
// process and shared by every conversion that runs, so that a batch's
// conversions side by side neither start threads of their own nor wait on
// one another: a task never waits for another task.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ParsePool {
 public:
  explicit ParsePool(unsigned threads);
  ~ParsePool();
  ParsePool(const ParsePool&) = delete;
  ParsePool& operator=(const ParsePool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
  // Runs the task on one of the threads, after those queued before it.
  // Without the memory for it, std::bad_alloc.
  void run(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The process's pool, as many threads as a batch has workers: created on
// first use.
ParsePool& parse_pool();
