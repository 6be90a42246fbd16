// Every file operation of every conversion made to fail in turn, on a file
// system in memory: the files must stay whole (the old content or the
// complete new one), and the console must say what failed.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "driver/dispatch_file.h"
#include "driver/file_name.h"
#include "driver/select_inputs.h"
#include "memory_file_system.h"
#include "platform/console/console.h"
#include "platform/files/directory_listing.h"
#include "test_support.h"

namespace {

using Files = MemoryFileSystem::Files;

struct Scenario {
  const char* title;
  Files before;       // bare name -> bytes
  std::string input;  // bare name given to the dispatcher
};

struct Outcome {
  std::string console;
  Files after;
  long operations = 0;
};

Outcome run_scenario(const Scenario& scenario, long fail_at) {
  MemoryFileSystem files(scenario.before);
  std::string name = scenario.input;
  Outcome outcome;
  RenderedEvents console;
  files.fail_operation_at(fail_at);
  dispatch_file(files, console, name);
  outcome.operations = files.operations_counted();
  outcome.console = console.bytes();
  outcome.after = files.files();
  return outcome;
}

bool mentions(const std::string& console, const std::string& utf8) {
  return console.find(cp932(utf8)) != std::string::npos;
}

const std::string kVer1 = example_cheat_file();
const std::string kWork = crlf("#VER1\n#cht=g.CHT\nLives\n2048\n0x09\n010\n");
const std::string kList = crlf("0800-1-09-Lives\n");

class FaultTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultTest, EveryFailureLeavesWholeFiles) {
  const Scenario& scenario = GetParam();
  Outcome clean = run_scenario(scenario, 0);
  ASSERT_GT(clean.operations, 3);
  for (long n = 1; n <= clean.operations; ++n) {
    SCOPED_TRACE("failing file operation " + std::to_string(n));
    Outcome faulty = run_scenario(scenario, n);
    for (const auto& [name, bytes] : faulty.after) {
      bool is_new = clean.after.contains(name) && bytes == clean.after.at(name);
      bool is_old = scenario.before.contains(name) && bytes == scenario.before.at(name);
      EXPECT_TRUE(is_new || is_old) << name << " holds a partial or unknown file";
    }
    for (const auto& [name, bytes] : clean.after) {
      bool is_new = faulty.after.contains(name) && faulty.after.at(name) == bytes;
      bool changed = !scenario.before.contains(name) || scenario.before.at(name) != bytes;
      if (is_new || !changed)
        continue;
      // This file did not come out: the console must say why, or the
      // failure came before anything was claimed for it.
      bool write_error =
          mentions(faulty.console, " 【書き込みエラー】ファイル [" + name + "] を書き込めませんでした。\n");
      bool read_error = mentions(faulty.console, " 【読み込みエラー】");
      bool backup_failed = mentions(faulty.console, "バックアップ作成失敗");
      bool claimed = faulty.console.find(name + "\n") != std::string::npos ||
                     faulty.console.find(name + ".bak)\n") != std::string::npos;
      EXPECT_TRUE(write_error || read_error || backup_failed || !claimed) << name << " is missing without a word:\n"
                                                                          << faulty.console;
    }
    // The same files: the same console, but where the flush of the
    // outputs' folder failed, which says each output named a write error.
    if (faulty.after == clean.after && faulty.console != clean.console) {
      EXPECT_TRUE(faulty.console.starts_with(clean.console)) << faulty.console;
      std::string rest = faulty.console.substr(std::min(clean.console.size(), faulty.console.size()));
      for (const auto& [name, bytes] : clean.after) {
        std::string error = cp932(" 【書き込みエラー】ファイル [" + name + "] を書き込めませんでした。\n");
        bool written =
            !name.ends_with(".bak") && (!scenario.before.contains(name) || scenario.before.at(name) != bytes);
        if (std::size_t at = rest.find(error); written && at != std::string::npos)
          rest.erase(at, error.size());
      }
      EXPECT_EQ(rest, "") << "more than write errors of the outputs:\n" << faulty.console;
    }
    // A failed backup stops the import: the target keeps its bytes, and the
    // backup holds the older one, or a whole copy of the target when only
    // the flush of its folder failed.
    if (mentions(faulty.console, "バックアップ作成失敗") && scenario.before.contains("g.cht.bak")) {
      EXPECT_EQ(faulty.after.at("g.cht"), scenario.before.at("g.cht"));
      EXPECT_TRUE(faulty.after.at("g.cht.bak") == scenario.before.at("g.cht.bak") ||
                  faulty.after.at("g.cht.bak") == scenario.before.at("g.cht"));
    }
    // A target is never replaced without a backup of it.
    if (scenario.before.contains("g.cht") && faulty.after.at("g.cht") != scenario.before.at("g.cht")) {
      EXPECT_EQ(faulty.after.at("g.cht.bak"), scenario.before.at("g.cht"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Conversions, FaultTest,
                         ::testing::Values(Scenario{"Export", {{"g.cht", kVer1}}, "g.cht"},
                                           Scenario{
                                               "ExportOverOldOutputs",
                                               {{"g.cht", kVer1}, {"g__1.wrk", "old work"}, {"g__1.txt", "old list"}},
                                               "g.cht"},
                                           Scenario{"WorkImport", {{"g.wrk", kWork}}, "g.wrk"},
                                           Scenario{"WorkImportOverTargetAndBackup",
                                                    {{"g.wrk", kWork}, {"g.cht", kVer1}, {"g.cht.bak", "older backup"}},
                                                    "g.wrk"},
                                           Scenario{"TextImportOverTargetAndBackup",
                                                    {{"g.txt", kList}, {"g.cht", kVer1}, {"g.cht.bak", "older backup"}},
                                                    "g.txt"}),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.title); });

// A VER0 cheat file of one record.
std::string ver0_cheat_file() {
  std::string record = std::string("Lives") + std::string(11, '\0');
  record += std::string("\x00\x08\x00\x00", 4) + std::string("\x09\x00\x01\x00", 4);
  return header_bytes(0, 1) + record;
}

// A folder of every kind a pattern meets: cheat files of both versions,
// one with old outputs that are themselves text lists, work files and text
// lists over cheat files with older backups, a backup that is a cheat file
// by its name, dot-named files that no pattern converts.
Files mixed_folder() {
  return {{"a.cht", ver0_cheat_file()}, {"b.cht", kVer1}, {"b__1.txt", "old list"}, {"c.cht", kVer1},
          {"c.cht.bak", "older c"},     {"c.wrk", kWork}, {"d.txt", kList},         {"d.cht", kVer1},
          {"d.cht.bak", "older d"},     {"e.txt", kList}, {".cht", kVer1},          {".txt", kList}};
}

using BatchOutcome = std::pair<std::string, Files>;

BatchOutcome pattern_run(const Files& before, long fail_at, long* operations = nullptr, long* unflushed = nullptr) {
  MemoryFileSystem files(before);
  RenderedEvents console;
  files.fail_operation_at(fail_at);
  select_inputs(files, console, "*");
  if (operations != nullptr)
    *operations = files.operations_counted();
  if (unflushed != nullptr)
    *unflushed =
        static_cast<long>(std::count_if(files.events().begin(), files.events().end(),
                                        [](const std::string& event) { return event.starts_with("unflushed"); }));
  return {console.bytes(), files.files()};
}

// Every outcome of the names converted one at a time with at most one
// failed operation.
std::set<BatchOutcome> one_by_one_outcomes(const Files& before) {
  std::set<BatchOutcome> outcomes;
  for (long n = 0;; ++n) {
    MemoryFileSystem files(before);
    RenderedEvents console;
    files.fail_operation_at(n);
    std::vector<std::string> names = list_matching_entries(files, "*").names;
    for (const std::string& name : names) {
      if (!split_name(name).no_stem)
        dispatch_file(files, console, name);
    }
    outcomes.insert({console.bytes(), files.files()});
    if (n > 0 && files.operations_counted() < n)
      return outcomes;
  }
}

// A batch makes the names of a run of conversions durable with one flush of
// their folder, where one by one flushes it for each: when that flush
// fails, each of those conversions says a write error of each output it
// named, after its lines, as it says it alone when its own flush fails.
// Without those lines, the outcome is one of one by one (a backup of the
// run said failed, say).
bool one_by_one_gives(const std::set<BatchOutcome>& allowed, const BatchOutcome& faulty, const Files& before) {
  if (allowed.contains(faulty))
    return true;
  std::string console = faulty.first;
  for (const auto& [name, bytes] : faulty.second) {
    bool written = !name.ends_with(".bak") && (!before.contains(name) || before.at(name) != bytes);
    std::string error = cp932(" 【書き込みエラー】ファイル [" + name + "] を書き込めませんでした。\n");
    std::size_t at = console.find(error);
    if (written && at != std::string::npos)
      console.erase(at, error.size());
  }
  return console != faulty.first && allowed.contains({console, faulty.second});
}

// Whatever operation of a pattern's batch fails, the outcome is one that
// converting the names one at a time can give with one failed operation:
// the same console bytes and files, so every name old or new; no target
// is replaced without its older bytes in the backup.
TEST(BatchFaults, EveryFailureGivesAnOutcomeOfOneByOne) {
  const Files before = mixed_folder();
  const std::set<BatchOutcome> allowed = one_by_one_outcomes(before);
  long operations = 0;
  BatchOutcome clean = pattern_run(before, 0, &operations);
  ASSERT_TRUE(allowed.contains(clean)) << clean.first;
  ASSERT_GT(operations, 30);
  for (long n = 1; n <= operations; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n) + " of " + std::to_string(operations));
    long faulty_unflushed = 0;
    BatchOutcome faulty = pattern_run(before, n, nullptr, &faulty_unflushed);
    const Files& after = faulty.second;
    EXPECT_EQ(faulty_unflushed, 0) << "a file was named before its data was flushed";
    for (const char* target : {"c.cht", "d.cht"}) {
      if (after.at(target) != before.at(target)) {
        EXPECT_EQ(after.at(std::string(target) + ".bak"), before.at(target)) << target << " lost its old bytes";
      }
    }
    EXPECT_TRUE(one_by_one_gives(allowed, faulty, before)) << "no one-by-one run gives this console:\n" << faulty.first;
  }
}

// The same with two groups: the second, whose conversions include the
// mixed folder's, is converted and flushed while the first is named, and
// the operations of both interleave.  Each failure still gives an outcome
// of one by one.  The first group holds text lists to import among files
// that are no conversion (they take a place in a group, and no operation),
// and last an export; when that export's work file is there from before,
// the second group begins with its import, which reads what the first
// group names, and is converted only after it.
TEST(BatchFaults, FailuresBesideTheNamingOfTheGroupBeforeGiveOutcomesOfOneByOne) {
  Files first_group;
  for (int i = 0; i < 127; ++i) {
    std::string number = std::to_string(1000 + i).substr(1);
    if (i % 42 == 0)
      first_group["0" + number + ".txt"] = "0800-1-0" + number.substr(2) + "-L\r\n";
    else
      first_group["0" + number + ".dat"] = "not converted";
  }
  first_group["0127.cht"] = kVer1;
  for (bool work_file_there : {false, true}) {
    SCOPED_TRACE(work_file_there ? "the second group reads the first's export" : "the groups are apart");
    Files before = mixed_folder();
    before.insert(first_group.begin(), first_group.end());
    if (work_file_there)
      before["0127__1.wrk"] = kWork;
    const std::set<BatchOutcome> allowed = one_by_one_outcomes(before);
    long operations = 0;
    BatchOutcome clean = pattern_run(before, 0, &operations);
    ASSERT_TRUE(allowed.contains(clean)) << clean.first;
    for (long n = 1; n <= operations; ++n) {
      SCOPED_TRACE("failing operation " + std::to_string(n) + " of " + std::to_string(operations));
      long faulty_unflushed = 0;
      BatchOutcome faulty = pattern_run(before, n, nullptr, &faulty_unflushed);
      EXPECT_EQ(faulty_unflushed, 0) << "a file was named before its data was flushed";
      EXPECT_TRUE(one_by_one_gives(allowed, faulty, before)) << "no one-by-one run gives this console:\n"
                                                             << faulty.first;
      if (HasFailure())
        return;
    }
  }
}

TEST(FaultMessages, ExportThatCannotOpenItsSourceSaysNothing) {
  // The first operation is the export's open of its source, read once for
  // both outputs.
  Outcome outcome = run_scenario(Scenario{"", {{"g.cht", kVer1}}, "g.cht"}, 1);
  EXPECT_EQ(outcome.console, "");
  EXPECT_EQ(outcome.after, (Files{{"g.cht", kVer1}}));
}

TEST(FaultMessages, ImportWhoseSourceCannotBeOpenedSaysSo) {
  // Operations: the backup's open of the target fails -> backup failed.
  Outcome no_backup = run_scenario(Scenario{"", {{"g.txt", kList}, {"g.cht", kVer1}}, "g.txt"}, 1);
  EXPECT_EQ(no_backup.console, cp932(" 【txt2cht】g.TXT -> g.cht\n　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(no_backup.after.at("g.cht"), kVer1);

  // Without a target, the backup's look at it is the first operation and
  // the source's open the second.
  Outcome unreadable = run_scenario(Scenario{"", {{"g.txt", kList}}, "g.txt"}, 2);
  EXPECT_EQ(unreadable.console,
            cp932(" 【txt2cht】g.TXT -> g.cht\n 【読み込みエラー】ファイル [g.TXT] を開けません。\n"));
  EXPECT_EQ(unreadable.after.count("g.cht"), 0u);
}

TEST(FaultMessages, ExhaustedMemoryFailsEachConversionWithItsLine) {
  MemoryFileSystem files({{"g.cht", kVer1}, {"h.txt", kList}, {"h.cht", "old target"}});
  RenderedEvents console;
  files.refuse_buffers(true);
  for (std::string name : {"g.cht", "h.txt"})
    dispatch_file(files, console, name);
  EXPECT_EQ(console.bytes(), cp932(" 【読み込みエラー】ファイル [g.CHT] を開けません。\n"
                                   " 【読み込みエラー】ファイル [g.CHT] を開けません。\n"
                                   " 【txt2cht】h.TXT -> h.cht\n"
                                   " 【書き込みエラー】ファイル [h.cht] を書き込めませんでした。\n"));
  EXPECT_EQ(files.files(), (Files{{"g.cht", kVer1}, {"h.txt", kList}, {"h.cht", "old target"}}));
}

// The names a conversion gives reach the disk in an order that never loses
// a file: the backup's name is durable before its target is replaced, and
// a conversion ends with its names durable; the two outputs of an export
// are made durable together.
TEST(DurableNames, ComeInAnOrderThatKeepsEveryFile) {
  struct Case {
    Files before;
    std::string input;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {{{"g.cht", kVer1}}, "g.cht", {"named g__1.wrk", "named g__1.txt", "durable"}},
      {{{"g.wrk", kWork}}, "g.wrk", {"named g.cht", "durable"}},
      {{{"g.txt", kList}, {"g.cht", kVer1}}, "g.txt", {"named g.cht.bak", "durable", "named g.cht", "durable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MemoryFileSystem files(c.before);
    RenderedEvents console;
    std::string name = c.input;
    dispatch_file(files, console, name);
    EXPECT_EQ(files.events(), c.events);
  }
}

// A conversion whose names could not be made durable (the flush of their
// folder failed) says a write error of each file it named since the last
// flush, after its other lines, whether it runs alone or in a pattern's
// batch, where one flush serves a run of conversions; a backup's failed
// flush is a failed backup, and stops its import.
TEST(DurableNames, AFailedFolderFlushIsSaidOfEachNameItWasToKeep) {
  auto write_error = [](const std::string& name) {
    return cp932(" 【書き込みエラー】ファイル [" + name + "] を書き込めませんでした。\n");
  };
  struct Case {
    const char* title;
    Files before;
    std::string given;  // a name, or a pattern
    long failed_flush;
    std::string console;
  };
  const Case cases[] = {
      {"Export",
       {{"g.cht", kVer1}},
       "g.cht",
       1,
       exported("g.CHT", "g") + write_error("g__1.wrk") + write_error("g__1.txt")},
      {"Import", {{"g.wrk", kWork}}, "g.wrk", 1, cp932(" 【wrk2cht】g.WRK -> g.cht\n") + write_error("g.cht")},
      {"ImportsBackup",
       {{"g.txt", kList}, {"g.cht", kVer1}},
       "g.txt",
       1,
       cp932(" 【txt2cht】g.TXT -> g.cht\n　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n")},
      {"ImportOverTarget",
       {{"g.txt", kList}, {"g.cht", kVer1}},
       "g.txt",
       2,
       cp932(" 【txt2cht】g.TXT -> g.cht\n　　※バックアップ作成 (g.cht -> g.cht.bak)\n") + write_error("g.cht")},
      {"BatchOfExports",
       {{"g.cht", kVer1}, {"h.cht", kVer1}},
       "*.cht",
       1,
       exported("g.CHT", "g") + write_error("g__1.wrk") + write_error("g__1.txt") + exported("h.CHT", "h") +
           write_error("h__1.wrk") + write_error("h__1.txt")},
      {"BatchOfImports",
       {{"g.wrk", kWork}, {"h.txt", kList}},
       "*",
       1,
       cp932(" 【wrk2cht】g.WRK -> g.cht\n") + write_error("g.cht") + cp932(" 【txt2cht】h.TXT -> h.cht\n") +
           write_error("h.cht")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryFileSystem files(c.before);
    RenderedEvents console;
    files.fail_durable_at(c.failed_flush);
    select_inputs(files, console, c.given);
    EXPECT_EQ(console.bytes(), c.console);
  }
}

}  // namespace
