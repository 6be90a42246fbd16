#include "convert/parse_pool.h"

#include <algorithm>

#include "platform/processors.h"

namespace {

// As many as a batch's workers.
constexpr unsigned kMostThreads = 8;
// Far beyond the windows that the reads of a batch's conversions keep in
// flight together; were it reached, a read would wait for a window to be
// parsed, which never waits itself.
constexpr std::size_t kMostPendingWindows = 256;

}  // namespace

WorkerPool& parse_pool() {
  static WorkerPool pool(std::min(kMostThreads, usable_processors()), kMostPendingWindows);
  return pool;
}
