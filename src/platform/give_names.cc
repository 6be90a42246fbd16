#include "platform/give_names.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include "platform/executor.h"

namespace {

// What a file's naming gave: set by the one thread that named it, read
// once every thread is done.
struct Outcome {
  bool given = false;
  std::exception_ptr thrown;
};

}  // namespace

std::vector<bool> give_names(const FileSystem& files, std::span<PendingFile* const> files_to_name) {
  std::vector<Outcome> outcomes(files_to_name.size());
  std::atomic<std::size_t> next = 0;
  // A task of the pool must not throw: what a name throws is kept for the caller.
  auto work = [&] {
    for (std::size_t i = next++; i < files_to_name.size(); i = next++) {
      try {
        outcomes[i].given = files_to_name[i]->give_name();
      } catch (...) {
        outcomes[i].thrown = std::current_exception();
      }
    }
  };
  WorkerPool* namers = lane_of(files, &Executor::names);
  std::size_t threads = namers != nullptr ? std::size_t{namers->most_threads()} + 1 : 1;
  run_on_threads(namers, std::min(threads, files_to_name.size()), work);
  std::vector<bool> given(files_to_name.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].thrown)
      std::rethrow_exception(outcomes[i].thrown);
    given[i] = outcomes[i].given;
  }
  return given;
}
