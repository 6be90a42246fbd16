#include "platform/held_interrupts.h"

#include <pthread.h>
#include <csignal>
#include <initializer_list>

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
