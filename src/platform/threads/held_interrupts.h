// Holding interrupts back while a batch gives a group's files their names,
// so that an interrupt takes effect before a group's naming or after it,
// never between a backup and its target.  Ctrl+C, SIGINT, SIGTERM and
// SIGHUP that arrive meanwhile wait, and take effect once the hold ends.
// A SIGKILL or a power cut cannot be held.
#pragma once

#include <functional>
#include <memory>

class HeldInterrupts {
 public:
  // To be made on the main thread; every other thread of the program is
  // started holding them (a PoolThread), so that no
  // thread takes an interrupt while the hold lasts, whatever they do.
  HeldInterrupts();
  ~HeldInterrupts();
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  bool held_ = false;
};

// A thread that holds the interrupts all its life, so that they reach only
// the threads that can hold them: for the pools of the run, whose threads
// outlive every hold.  Its stack is let go when it is joined: a system
// library that keeps ended threads' stacks for the next thread (glibc
// does) would keep them counted against a limit of address space, and a
// conversion run again alone would not be alone.
class PoolThread {
 public:
  // Throws std::system_error when no thread can be started, std::bad_alloc
  // when there is no memory for it.
  explicit PoolThread(std::function<void()> body);
  // Joins the thread.
  ~PoolThread();
  PoolThread(PoolThread&& other) noexcept;
  PoolThread& operator=(PoolThread&&) = delete;
  PoolThread(const PoolThread&) = delete;
  PoolThread& operator=(const PoolThread&) = delete;

  // Waits for the thread to end, then lets its stack go.
  void join();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
