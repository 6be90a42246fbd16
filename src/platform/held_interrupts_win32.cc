#include "platform/held_interrupts.h"

#include <utility>

#include "platform/win32_interrupt.h"

// No thread's safe points stop while the hold lasts; the first one after
// it does, this thread's at once.
HeldInterrupts::HeldInterrupts() : held_(true) { defer_interrupts(true); }

HeldInterrupts::~HeldInterrupts() {
  defer_interrupts(false);
  stop_if_interrupted();
}

// An interrupt stops the program at a safe point of any thread, and no
// safe point stops while a hold lasts: a thread needs nothing more.
std::thread start_thread_holding_interrupts(std::function<void()> body) { return std::thread(std::move(body)); }
