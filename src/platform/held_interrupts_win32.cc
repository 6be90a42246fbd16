#include "platform/held_interrupts.h"

#include <utility>

#include "platform/win32_interrupt.h"

// The safe points of this thread do not stop while the hold lasts; the
// first one after it does.
HeldInterrupts::HeldInterrupts() : held_(true) { defer_interrupts(true); }

HeldInterrupts::~HeldInterrupts() {
  defer_interrupts(false);
  stop_if_interrupted();
}

// An interrupt stops the program at a safe point of any thread, which
// holds it as its own steps require: a thread needs nothing more.
std::thread start_thread_holding_interrupts(std::function<void()> body) { return std::thread(std::move(body)); }
