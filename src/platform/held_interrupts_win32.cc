#include "platform/held_interrupts.h"

#include "platform/win32_interrupt.h"

// The safe points of this thread do not stop while the hold lasts; the
// first one after it does.
HeldInterrupts::HeldInterrupts() : held_(true) { defer_interrupts(true); }

HeldInterrupts::~HeldInterrupts() {
  defer_interrupts(false);
  stop_if_interrupted();
}
