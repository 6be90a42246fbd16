#include "driver/held_events.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refused_allocations.h"
#include "test_support.h"

namespace {

// Keeps the kinds and names of what it is told.
class Recorded final : public EventSink {
 public:
  void report(const Event& event) override {
    said.push_back(std::to_string(static_cast<int>(event.kind)) + " " + std::string(event.name));
  }
  std::vector<std::string> said;
};

std::string said_as(EventKind kind, const std::string& name) {
  return std::to_string(static_cast<int>(kind)) + " " + name;
}

// The names are copied: the reporter's own may be gone by the time the
// events are passed on.
TEST(HeldEvents, PassesOnCopiesInTheirOrder) {
  HeldEvents held;
  {
    std::string name = "a name longer than a small string keeps in itself.cht";
    held.report(write_error(name));
    name = "s.txt";
    held.report(warning(name, {chtconv::FindingKind::kNoNumber, 2}));
  }
  Recorded passed;
  held.pass_on(passed);
  EXPECT_EQ(passed.said, (std::vector<std::string>{
                             said_as(EventKind::kWriteError, "a name longer than a small string keeps in itself.cht"),
                             said_as(EventKind::kWarning, "s.txt")}));
  EXPECT_EQ(held.size(), 0U);
  EXPECT_TRUE(held.whole());
}

TEST(HeldEvents, DroppingLinesKeepsTheFindings) {
  HeldEvents held;
  held.report(work_import_progress("s.WRK", "s.cht"));
  held.report(backup_made("s.cht", "s.cht.bak"));
  held.report(read_error("s.WRK"));
  held.report(warning("s.wrk", {chtconv::FindingKind::kNoNumber, 2}));
  held.report(write_error("s.cht"));
  held.drop_lines_from(2);
  held.replace(1, backup_failed("s.cht", "s.cht.bak"));
  held.insert(0, note("x", TextId::kNoMatch));
  held.replace(held.size(), read_error("after"));
  Recorded passed;
  held.pass_on(passed);
  EXPECT_EQ(passed.said,
            (std::vector<std::string>{said_as(EventKind::kNote, "x"), said_as(EventKind::kWorkImportProgress, "s.WRK"),
                                      said_as(EventKind::kBackupFailed, "s.cht"), said_as(EventKind::kWarning, "s.wrk"),
                                      said_as(EventKind::kReadError, "after")}));
}

// An event that could not be held is a conversion whose account is not
// whole: the batch runs it again alone.
TEST(HeldEvents, AnEventWithoutMemoryToHoldItLeavesThemNotWhole) {
  HeldEvents held;
  {
    RefusedAllocations refused;
    held.report(read_error("a name longer than a small string keeps in itself.txt"));
  }
  EXPECT_FALSE(held.whole());
  EXPECT_EQ(held.size(), 0U);
}

}  // namespace
