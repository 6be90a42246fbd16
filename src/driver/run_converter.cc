#include "driver/run_converter.h"

#include <algorithm>
#include <new>

#include "driver/help_and_version.h"
#include "driver/select_inputs.h"
#include "platform/console/console.h"
#include "platform/files/discarding_file_system.h"
#include "platform/threads/executor.h"
#include "platform/threads/processors.h"

namespace {

constexpr int kFatalStatus = -1;
// A check that reported anything.
constexpr int kFoundStatus = 1;
// The most conversions of a pattern that run side by side, on as many
// processors as the process may use.
constexpr unsigned kMostWorkers = 8;

// The run's threads, given to the file system for as long as the run
// lasts: every step reaches them through it.  They end with the run.
class RunThreads {
 public:
  explicit RunThreads(FileSystem& files) : files_(files), executor_(std::min(kMostWorkers, usable_processors())) {
    files_.use_executor(&executor_);
  }
  ~RunThreads() {
    executor_.let_threads_go();
    files_.use_executor(nullptr);
  }
  RunThreads(const RunThreads&) = delete;
  RunThreads& operator=(const RunThreads&) = delete;

 private:
  FileSystem& files_;
  Executor executor_;
};

// Passes every event on, and tells whether any was a finding: what a
// check reports.
class FindingsTold final : public EventSink {
 public:
  explicit FindingsTold(EventSink& events) : events_(events) {}
  void report(const Event& event) override {
    any_ = any_ || is_finding(event.kind);
    events_.report(event);
  }
  void flush() override { events_.flush(); }
  bool any() const { return any_; }

 private:
  EventSink& events_;
  bool any_ = false;
};

// What the run's one name or pattern gives, once the console is ready:
// the status.
int convert_named(BatchFileSystem& files, EventSink& run_events, const std::string& argument, bool checking) {
  RunThreads threads(files);
  FindingsTold events(run_events);
  Selection selection;
  try {
    selection = select_inputs(files, events, argument, checking);
  } catch (const std::bad_alloc&) {
    // Each conversion handles its own lack of memory; this is the walk's
    // own (more matches than memory holds), found before any conversion.
    events.report(run_line(EventKind::kListingTooLarge));
    return 0;
  }
  if (selection.fatal_error)
    return kFatalStatus;
  if (checking)
    return events.any() ? kFoundStatus : 0;
  if (selection.recognised_count == 0)
    events.report(run_line(EventKind::kUsage));
  return 0;
}

// A check converts on a file system that writes nothing; what it reports
// is on standard error, which alone editors and scripts then read, so no
// banner comes first.
int check_named(BatchFileSystem& files, EventSink& events, const std::string& argument) {
  DiscardingFileSystem discarding(files);
  return convert_named(discarding, events, argument, true);
}

}  // namespace

int run_converter(BatchFileSystem& files, EventSink& events, int argc, const char* const* argv) {
  prepare_console();
  if (argc == 3 && asks_for_check(argv[1]))
    return check_named(files, events, argv[2]);
  events.report(run_line(EventKind::kBanner));
  // Before any work: an interrupted run still shows what it is.
  events.flush();
  if (argc != 2 || asks_for_check(argv[1])) {
    events.report(run_line(EventKind::kUsage));
    return 0;
  }
  if (asks_for_version(argv[1]))
    return 0;
  if (asks_for_help(argv[1])) {
    events.report(run_line(EventKind::kUsage));
    return 0;
  }
  return convert_named(files, events, argv[1], false);
}
