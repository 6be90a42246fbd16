#include "platform/files/give_names.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>

#include "platform/threads/executor.h"

namespace {

// What a file's naming gave: set by the one thread that named it, read
// once every file is done.
struct Outcome {
  bool given = false;
  std::exception_ptr thrown;
};

// The files of one call and what came of each, shared with the threads
// that help: a helper that starts only once every file is done (its thread
// was slow to come) finds nothing left, and the caller has not waited for
// it.
struct Naming {
  explicit Naming(std::span<PendingFile* const> files_in)
      : files(files_in.begin(), files_in.end()), outcomes(files.size()) {}

  // Names files until none is left to take.
  void work() {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      try {
        outcomes[i].given = files[i]->give_name();
      } catch (...) {
        outcomes[i].thrown = std::current_exception();
      }
      std::lock_guard lock(mutex);
      if (++done == files.size())
        all_done.notify_all();
    }
  }

  void wait_until_all_done() {
    std::unique_lock lock(mutex);
    all_done.wait(lock, [this] { return done == files.size(); });
  }

  const std::vector<PendingFile*> files;
  std::vector<Outcome> outcomes;
  std::atomic<std::size_t> next = 0;
  std::mutex mutex;
  std::condition_variable all_done;
  std::size_t done = 0;
};

// Hands helpers to the pool; none when it has none, or when there is no
// memory to hand one over: this thread then names alone.
void hand_helpers_over(WorkerPool* namers, const std::shared_ptr<Naming>& naming) {
  if (namers == nullptr)
    return;
  std::size_t helpers = std::min<std::size_t>(namers->most_threads(), naming->files.size() - 1);
  try {
    for (std::size_t i = 0; i < helpers; ++i)
      namers->run([naming] { naming->work(); });
  } catch (const std::bad_alloc&) {
    // The helpers handed over so far help; the rest is named here.
  }
}

}  // namespace

std::vector<bool> give_names(const FileSystem& files, std::span<PendingFile* const> files_to_name) {
  if (files_to_name.empty())
    return {};
  auto naming = std::make_shared<Naming>(files_to_name);
  hand_helpers_over(lane_of(files, &Executor::names), naming);
  naming->work();
  naming->wait_until_all_done();
  std::vector<bool> given(naming->outcomes.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (naming->outcomes[i].thrown)
      std::rethrow_exception(naming->outcomes[i].thrown);
    given[i] = naming->outcomes[i].given;
  }
  return given;
}
