#include "platform/threads/worker_pool.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A task that takes a while, so that tasks handed over quickly pile up.
void take_a_millisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

TEST(WorkerPoolTest, EveryTaskRunsBeforeThePoolEnds) {
  std::atomic<int> ended = 0;
  {
    WorkerPool pool(4, 8);
    for (int i = 0; i < 100; ++i) {
      pool.run([&ended] {
        take_a_millisecond();
        ++ended;
      });
    }
  }
  EXPECT_EQ(ended, 100);
}

TEST(WorkerPoolTest, WaitingUntilIdleWaitsForEveryTask) {
  WorkerPool pool(3, 64);
  std::atomic<int> ended = 0;
  for (int i = 0; i < 40; ++i) {
    pool.run([&ended] {
      take_a_millisecond();
      ++ended;
    });
  }
  pool.wait_until_idle();
  EXPECT_EQ(ended, 40);
}

// The tasks handed over and not yet ended never exceed the bound: the
// giver waits.  (A giver that did not would be far ahead of tasks that
// each take a millisecond.)
TEST(WorkerPoolTest, NoMoreTasksPendingThanItsBound) {
  constexpr int kBound = 4;
  WorkerPool pool(2, kBound);
  std::atomic<int> ended = 0;
  int most_ahead = 0;
  for (int handed = 1; handed <= 50; ++handed) {
    pool.run([&ended] {
      take_a_millisecond();
      ++ended;
    });
    most_ahead = std::max(most_ahead, handed - ended.load());
  }
  pool.wait_until_idle();
  EXPECT_LE(most_ahead, kBound);
  EXPECT_EQ(ended, 50);
}

// Threads are started only while all are busy, and never more than the
// most: tasks handed over one at a time share one thread; many at once
// run on at most the most threads, side by side.
TEST(WorkerPoolTest, StartsThreadsOnlyAsTheTasksNeedThem) {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  auto note_thread = [&] {
    std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  };
  WorkerPool pool(3, 64);
  for (int i = 0; i < 20; ++i) {
    pool.run(note_thread);
    pool.wait_until_idle();
  }
  EXPECT_EQ(threads.size(), 1u);

  std::atomic<int> running = 0;
  std::atomic<int> most_running = 0;
  for (int i = 0; i < 60; ++i) {
    pool.run([&] {
      note_thread();
      int now = ++running;
      int most = most_running.load();
      while (now > most && !most_running.compare_exchange_weak(most, now)) {
      }
      take_a_millisecond();
      --running;
    });
  }
  pool.wait_until_idle();
  EXPECT_LE(threads.size(), 3u);
  EXPECT_LE(most_running, 3);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id())) << "a task ran on the giver's thread";
}

}  // namespace
