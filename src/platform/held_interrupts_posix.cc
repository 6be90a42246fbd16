#include "platform/held_interrupts.h"

#include <pthread.h>
#include <csignal>
#include <initializer_list>
#include <utility>

namespace {

sigset_t interrupting_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&signals, signal);
  return signals;
}

}  // namespace

// A signal blocked here stays pending, and its handler runs as soon as it
// is unblocked.
HeldInterrupts::HeldInterrupts() {
  sigset_t signals = interrupting_signals();
  held_ = pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0;
}

HeldInterrupts::~HeldInterrupts() {
  if (!held_)
    return;
  sigset_t signals = interrupting_signals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

// The new thread takes the mask of the thread that starts it; that one's
// own mask is then set back as it was, a hold it is in kept.
std::thread start_thread_holding_interrupts(std::function<void()> body) {
  sigset_t signals = interrupting_signals();
  sigset_t before;
  bool blocked = pthread_sigmask(SIG_BLOCK, &signals, &before) == 0;
  try {
    std::thread thread(std::move(body));
    if (blocked)
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (...) {
    if (blocked)
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}
