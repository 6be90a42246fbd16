#include "platform/threads/held_interrupts.h"

#include <thread>
#include <utility>

#include "platform/threads/win32_interrupt.h"

// No thread's safe points stop while the hold lasts; the first one after
// it does, this thread's at once.
HeldInterrupts::HeldInterrupts() : held_(true) { defer_interrupts(true); }

HeldInterrupts::~HeldInterrupts() {
  defer_interrupts(false);
  stop_if_interrupted();
}

// An interrupt stops the program at a safe point of any thread, and no
// safe point stops while a hold lasts: a thread needs nothing more.
struct PoolThread::State {
  std::thread thread;
};

PoolThread::PoolThread(std::function<void()> body) : state_(std::make_unique<State>()) {
  state_->thread = std::thread(std::move(body));
}

PoolThread::~PoolThread() { join(); }

PoolThread::PoolThread(PoolThread&& other) noexcept = default;

void PoolThread::join() {
  if (state_ != nullptr && state_->thread.joinable())
    state_->thread.join();
}
