// Holding interrupts back while a batch gives a group's files their names,
// so that an interrupt takes effect before a group's naming or after it,
// never between a backup and its target.  Ctrl+C, SIGINT, SIGTERM and
// SIGHUP that arrive meanwhile wait, and take effect once the hold ends.
// A SIGKILL or a power cut cannot be held.
#pragma once

#include <functional>
#include <thread>

class HeldInterrupts {
 public:
  // To be made on the main thread; every other thread of the program is
  // started holding them (start_thread_holding_interrupts), so that no
  // thread takes an interrupt while the hold lasts, whatever they do.
  HeldInterrupts();
  ~HeldInterrupts();
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  bool held_ = false;
};

// Starts a thread that holds the interrupts all its life, so that they
// reach only the threads that can hold them: for the pools kept for the
// run, whose threads outlive every hold.
std::thread start_thread_holding_interrupts(std::function<void()> body);
