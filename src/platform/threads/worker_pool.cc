#include "platform/threads/worker_pool.h"

#include <new>
#include <system_error>
#include <utility>

#include "platform/threads/held_interrupts.h"

WorkerPool::WorkerPool(unsigned most_threads, std::size_t most_pending)
    : most_threads_(most_threads), most_pending_(most_pending) {
  // Starting a thread then fails only for want of a thread.
  threads_.reserve(most_threads);
}

WorkerPool::~WorkerPool() { end_threads(); }

void WorkerPool::end_threads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  task_ready_.notify_all();
  // Each thread leaves only once the queue is empty.
  for (PoolThread& thread : threads_)
    thread.join();
  std::lock_guard lock(mutex_);
  threads_.clear();
  stopping_ = false;
}

// Each task queued is taken by a thread that waits for one or is being
// started; a task beyond those starts a thread, up to the most.
void WorkerPool::start_thread_if_all_busy() {
  if (queue_.size() <= idle_ + starting_ || threads_.size() >= most_threads_)
    return;
  try {
    // Its thread outlives every hold of the interrupts: it never takes one.
    threads_.emplace_back([this] { work(); });
    ++starting_;
  } catch (const std::system_error&) {
    // The threads there are do the work; with none, the caller does.
  } catch (const std::bad_alloc&) {
    // No memory for a thread's stack or its state: the same.
  }
}

void WorkerPool::run(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  task_ended_.wait(lock, [this] { return pending_ < most_pending_; });
  try {
    queue_.push_back(std::move(task));
  } catch (const std::bad_alloc&) {
    lock.unlock();
    task();
    return;
  }
  start_thread_if_all_busy();
  if (threads_.empty()) {
    std::function<void()> here = std::move(queue_.back());
    queue_.pop_back();
    lock.unlock();
    here();
    return;
  }
  ++pending_;
  lock.unlock();
  task_ready_.notify_one();
}

void WorkerPool::wait_until_idle() {
  std::unique_lock lock(mutex_);
  task_ended_.wait(lock, [this] { return pending_ == 0; });
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  --starting_;
  for (;;) {
    ++idle_;
    task_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty())
      return;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    lock.lock();
    --pending_;
    task_ended_.notify_all();
  }
}
