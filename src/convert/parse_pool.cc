#include "convert/parse_pool.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "platform/held_interrupts.h"
#include "platform/processors.h"

namespace {

// As many as a batch's workers.
constexpr unsigned kMostThreads = 8;

}  // namespace

// Its threads hold the interrupts all their life: a signal then reaches
// only a thread that can hold it, and never ends the program while a batch
// names its files.  Threads that cannot be had are done without: with one
// or none, sources are read serially.
ParsePool::ParsePool(unsigned threads) {
  try {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
      threads_.push_back(start_thread_holding_interrupts([this] { work(); }));
  } catch (const std::system_error&) {
    // Fewer threads: the ones there are parse.
  } catch (const std::bad_alloc&) {
    // The same.
  }
}

ParsePool::~ParsePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

void ParsePool::run(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ParsePool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty())
      return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

ParsePool& parse_pool() {
  static ParsePool pool(std::min(kMostThreads, usable_processors()));
  return pool;
}
