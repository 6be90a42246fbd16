#include "platform/threads/held_interrupts.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <system_error>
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

// The stack a pool's thread runs on: mapped here, with a guard page below
// it, and unmapped once the thread is joined.
struct PoolThread::State {
  std::function<void()> body;
  void* mapping = MAP_FAILED;
  std::size_t mapped = 0;
  pthread_t thread{};
  bool running = false;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  State(State&&) = delete;
  State& operator=(State&&) = delete;
  ~State() {
    if (mapping != MAP_FAILED)
      munmap(mapping, mapped);
  }
};

namespace {

void* run_body(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

// The size the system gives a thread by default (from the limit of the
// stack's size), so that a pool's thread has the room any other has.
std::size_t default_stack_size() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  long page = sysconf(_SC_PAGESIZE);
  std::size_t least = std::size_t{2} * 1024 * 1024;
  size = std::max(size, least);
  return page > 0 ? (size + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page) *
                        static_cast<std::size_t>(page)
                  : size;
}

[[noreturn]] void no_thread(int error) { throw std::system_error(error, std::generic_category(), "pthread_create"); }

}  // namespace

// The new thread takes the mask of the thread that starts it; that one's
// own mask is then set back as it was, a hold it is in kept.
PoolThread::PoolThread(std::function<void()> body) : state_(std::make_unique<State>()) {
  state_->body = std::move(body);
  std::size_t size = default_stack_size();
  std::size_t guard = static_cast<std::size_t>(std::max(sysconf(_SC_PAGESIZE), 4096L));
  state_->mapped = size + guard;
  state_->mapping = mmap(nullptr, state_->mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (state_->mapping == MAP_FAILED)
    no_thread(errno);
  mprotect(state_->mapping, guard, PROT_NONE);
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0)
    no_thread(error);
  int error = pthread_attr_setstack(&attributes, static_cast<char*>(state_->mapping) + guard, size);
  sigset_t signals = interrupting_signals();
  sigset_t before;
  bool blocked = pthread_sigmask(SIG_BLOCK, &signals, &before) == 0;
  if (error == 0)
    error = pthread_create(&state_->thread, &attributes, run_body, &state_->body);
  if (blocked)
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  if (error != 0)
    no_thread(error);
  state_->running = true;
}

PoolThread::~PoolThread() { join(); }

PoolThread::PoolThread(PoolThread&& other) noexcept = default;

void PoolThread::join() {
  if (state_ == nullptr || !state_->running)
    return;
  pthread_join(state_->thread, nullptr);
  state_->running = false;
  munmap(state_->mapping, state_->mapped);
  state_->mapping = MAP_FAILED;
}
