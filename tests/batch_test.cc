// A pattern's batch, converted in groups side by side, against the same
// names converted one by one: the console bytes and the files must be the
// same, on folders built to collide and on a disk that fills up midway.

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/batch.h"
#include "driver/dispatch_file.h"
#include "driver/select_inputs.h"
#include "memory_file_system.h"
#include "platform/files/directory_listing.h"
#include "refused_allocations.h"
#include "test_support.h"

namespace {

using Files = MemoryFileSystem::Files;

const std::string kVer1 = example_cheat_file();
const std::string kWork = crlf("#VER1\n#cht=g.CHT\nLives\n2048\n0x09\n010\nMoney\n4096\n0x270f\n011\n");
const std::string kList = crlf("0800-1-09-Lives\n1000-2-270f-Money\n");

struct Outcome {
  std::string console;
  Files files;
};

constexpr long kAnyNumberOpen = 1L << 30;

Outcome as_a_batch(const Files& before, std::size_t capacity, long most_open = kAnyNumberOpen) {
  MemoryFileSystem files(before);
  files.set_capacity(capacity);
  files.set_most_open_files(most_open);
  RenderedEvents console;
  select_inputs(files, console, "*");
  return {console.bytes(), files.files()};
}

Outcome one_by_one(const Files& before, std::size_t capacity, long most_open = kAnyNumberOpen,
                   const std::string& pattern = "*") {
  MemoryFileSystem files(before);
  files.set_capacity(capacity);
  files.set_most_open_files(most_open);
  std::vector<std::string> names = list_matching_entries(files, pattern).names;
  RenderedEvents console;
  for (const std::string& name : names)
    dispatch_file(files, console, name);
  return {console.bytes(), files.files()};
}

// Many conversions that touch nothing in common, and some that do.
Files many_files(int sets = 30) {
  Files files;
  for (int i = 0; i < sets; ++i) {
    std::string n = std::to_string(i);
    files["e" + n + ".cht"] = kVer1;
    files["w" + n + ".wrk"] = kWork;
    files["w" + n + ".cht"] = "old target " + n;
    files["t" + n + ".txt"] = kList;
  }
  return files;
}

struct BatchCase {
  const char* title;
  Files before;
  std::size_t capacity;
  long most_open = kAnyNumberOpen;
};

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTest, GivesWhatOneByOneGives) {
  const BatchCase& c = GetParam();
  Outcome batch = as_a_batch(c.before, c.capacity, c.most_open);
  Outcome alone = one_by_one(c.before, c.capacity, c.most_open);
  EXPECT_EQ(batch.console, alone.console);
  EXPECT_EQ(batch.files, alone.files);
  EXPECT_NE(alone.files, c.before) << "the case converts nothing";
}

constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);

std::size_t size_of(const Files& files) {
  std::size_t size = 0;
  for (const auto& [name, bytes] : files)
    size += bytes.size();
  return size;
}

INSTANTIATE_TEST_SUITE_P(Folders, BatchTest,
                         ::testing::Values(
                             // An export writes the work file imported next; two imports write the
                             // same cheat file; a backup is a cheat file by its name, exported
                             // before an import replaces it.
                             BatchCase{"NamesThatCollide",
                                       {{"X.cht", kVer1},
                                        {"X__1.wrk", kWork},
                                        {"game.cht", kVer1},
                                        {"game.cht.bak", kVer1},
                                        {"game.txt", kList},
                                        {"game.wrk", kWork},
                                        {"x.wrk", kWork}},
                                       kUnbounded},
                             BatchCase{"ManyAtOnce", many_files(), kUnbounded},
                             // The disk fills up part way: whichever conversion meets the full
                             // disk first, the outcome is that of the one-by-one run.
                             BatchCase{"DiskFullMidway", many_files(), size_of(many_files()) + 6000},
                             BatchCase{"DiskFullFromTheStart", many_files(), size_of(many_files()) + 100},
                             // The same over several groups, each converted while the one before
                             // is named: a conversion run alone after a full disk runs alone.
                             BatchCase{"DiskFullInLaterGroups", many_files(80), size_of(many_files(80)) + 9000},
                             // Conversions side by side run out of descriptors that each one
                             // alone has: a conversion that met the limit runs again alone.
                             BatchCase{"FewDescriptors", many_files(), kUnbounded, 5}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.title); });

// A group converted while the one before it is named is not converted
// again: of conversions that touch nothing in common, over several groups,
// the batch opens each file once more than the conversions one by one, to
// see that it is no stream before it joins a group.
TEST(BatchGroups, OpensEachFileOnceMoreThanOneByOne) {
  Files before;
  for (int i = 0; i < 150; ++i) {
    std::string n = std::to_string(i);
    before["e" + n + ".cht"] = kVer1;
    before["t" + n + ".txt"] = kList;
  }
  std::map<std::string, int> times_opened[2];
  for (bool batch : {true, false}) {
    MemoryFileSystem files(before);
    RenderedEvents console;
    if (batch) {
      select_inputs(files, console, "*");
    } else {
      for (const std::string& name : list_matching_entries(files, "*").names)
        dispatch_file(files, console, name);
    }
    times_opened[batch ? 0 : 1] = files.times_opened();
  }
  std::string differences;
  for (const auto& [name, times] : times_opened[1]) {
    int in_batch = times_opened[0].contains(name) ? times_opened[0].at(name) : 0;
    if (in_batch != times + 1)
      differences += name + ": " + std::to_string(in_batch) + " against " + std::to_string(times) + "\n";
  }
  EXPECT_EQ(times_opened[0].size(), times_opened[1].size());
  EXPECT_EQ(differences, "");
}

// A file's flush that fails for want of memory, on a thread that flushes
// the group, fails as any failed flush does: the conversion runs alone,
// and no file is named before its data is flushed.
TEST(BatchGroups, FlushRefusedMemoryFailsAsAFailedFlush) {
  const Files before = many_files(3);
  for (long n = 1; n <= 12; ++n) {
    SCOPED_TRACE("flush " + std::to_string(n));
    Outcome outcomes[2];
    for (bool for_want_of_memory : {false, true}) {
      MemoryFileSystem files(before);
      files.fail_flush_at(n, for_want_of_memory);
      RenderedEvents console;
      select_inputs(files, console, "*");
      outcomes[for_want_of_memory ? 1 : 0] = {console.bytes(), files.files()};
      for (const std::string& event : files.events())
        EXPECT_FALSE(event.starts_with("unflushed")) << event;
    }
    EXPECT_EQ(outcomes[1].console, outcomes[0].console);
    EXPECT_EQ(outcomes[1].files, outcomes[0].files);
  }
}

// Memory that runs out at any one allocation, of whichever thread: where
// the batch goes on, its outcome is one that converting the names one by
// one gives with one allocation refused (a conversion that could not go on
// ends the run there).  A conversion of a group that the lack of memory
// stopped where it had no way to say so runs again on its own.  Which
// conversion an allocation lands in depends on its threads, so each is
// refused a few times.
TEST(BatchGroups, MemoryRunningOutAnywhereGivesAnOutcomeOfOneByOne) {
  const Files before = {{"a.cht", kVer1}, {"b.cht", kVer1}, {"c.txt", kList}, {"d.wrk", kWork}};
  const std::string ended = "<the run ended>";
  std::set<std::pair<std::string, Files>> allowed;
  bool refused = true;
  for (long m = 0; m == 0 || refused; ++m) {
    MemoryFileSystem files(before);
    RenderedEvents console;
    std::string end;
    refuse_allocation_at(m);
    try {
      for (const std::string& name : list_matching_entries(files, "*").names)
        dispatch_file(files, console, name);
    } catch (const std::bad_alloc&) {
      end = ended;
    }
    refused = allocation_was_refused();
    refuse_allocation_at(0);
    allowed.insert({console.bytes() + end, files.files()});
  }
  refused = true;
  for (long n = 1; refused; ++n) {
    for (int time = 0; time < 4; ++time) {
      MemoryFileSystem files(before);
      RenderedEvents console;
      bool went_on = true;
      refuse_allocation_at(n);
      try {
        select_inputs(files, console, "*");
      } catch (const std::bad_alloc&) {
        // The batch's own planning or naming had no memory: no outcome of
        // one by one to match.
        went_on = false;
      }
      refused = allocation_was_refused();
      refuse_allocation_at(0);
      SCOPED_TRACE("allocation " + std::to_string(n) + " refused");
      if (went_on) {
        EXPECT_TRUE(allowed.contains({console.bytes(), files.files()})) << console.bytes();
      }
      if (HasFailure())
        return;
    }
  }
}

// A conversion of a group that was refused a buffer, where many ran side
// by side, runs again alone, where it may get one: here it does, and the
// batch gives what a run with memory enough gives.
TEST(BatchGroups, ConversionRefusedABufferRunsAgainAlone) {
  const Files before = many_files(3);
  const Outcome clean = as_a_batch(before, kUnbounded);
  for (long n = 1; n <= 12; ++n) {
    SCOPED_TRACE("buffer " + std::to_string(n) + " refused");
    MemoryFileSystem files(before);
    files.refuse_buffer_at(n);
    RenderedEvents console;
    select_inputs(files, console, "*");
    EXPECT_EQ(console.bytes(), clean.console);
    EXPECT_EQ(files.files(), clean.files);
  }
}

// The flush of a folder after a run of backups fails: the backups of that
// run are not durable, so each of their imports stops as an import alone
// stops at a failed backup, its cheat file kept; nothing is run again.
TEST(BatchNaming, BackupsNotMadeDurableStopTheirImports) {
  MemoryFileSystem files({{"d.txt", kList}, {"d.cht", kVer1}, {"e.txt", kList}, {"e.cht", kVer1}});
  RenderedEvents console;
  files.fail_durable_at(1);
  select_inputs(files, console, "*.txt");
  EXPECT_EQ(console.bytes(), cp932(" 【txt2cht】d.TXT -> d.cht\n"
                                   "　　※バックアップ作成失敗 (d.cht -> d.cht.bak)\n"
                                   " 【txt2cht】e.TXT -> e.cht\n"
                                   "　　※バックアップ作成失敗 (e.cht -> e.cht.bak)\n"));
  EXPECT_EQ(files.files(), (Files{{"d.txt", kList},
                                  {"d.cht", kVer1},
                                  {"d.cht.bak", kVer1},
                                  {"e.txt", kList},
                                  {"e.cht", kVer1},
                                  {"e.cht.bak", kVer1}}));
}

// "t000" to "t999", in the order a listing sorts them.
std::string stem(int i) {
  std::string name = std::to_string(1000 + i);
  name[0] = 't';
  return name;
}

// Text lists t000.txt to t(n-1).txt, each over a cheat file when over_targets.
Files text_lists(int n, bool over_targets) {
  Files files;
  for (int i = 0; i < n; ++i) {
    files[stem(i) + ".txt"] = kList;
    if (over_targets)
      files[stem(i) + ".cht"] = kVer1;
  }
  return files;
}

Files with_file(Files files, const std::string& name, const std::string& bytes) {
  files[name] = bytes;
  return files;
}

// The names of stems first to last with the extension ext, given.
std::vector<std::string> named(int first, int last, const std::string& ext) {
  std::vector<std::string> events;
  for (int i = first; i <= last; ++i)
    events.push_back("named " + stem(i) + ext);
  return events;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The events of n imports into new targets named in runs of 16.
std::vector<std::string> sixteens_of_new_targets(int n) {
  std::vector<std::string> events;
  for (int first = 0; first < n; first += 16)
    events = events + named(first, std::min(first + 16, n) - 1, ".cht") + std::vector<std::string>{"durable"};
  return events;
}

// Cheat files t000.cht to t(n-1).cht, and the names their exports give,
// in order.
Files cheat_files(int n) {
  Files files;
  for (int i = 0; i < n; ++i)
    files[stem(i) + ".cht"] = kVer1;
  return files;
}

std::vector<std::string> exports_named(int n) {
  std::vector<std::string> events;
  for (int i = 0; i < n; ++i)
    events = events + named(i, i, "__1.wrk") + named(i, i, "__1.txt");
  return events;
}

// The names given between two folder flushes, flush by flush: the names
// of a run are given together, in no order among themselves.
std::vector<std::multiset<std::string>> runs_of(const std::vector<std::string>& events) {
  std::vector<std::multiset<std::string>> runs(1);
  for (const std::string& event : events) {
    if (event == "durable")
      runs.emplace_back();
    else
      runs.back().insert(event);
  }
  return runs;
}

// A group's names are given in runs of at most 16 imports, each run
// its backups, made durable, then its targets, made durable: a folder
// flush for a run, not for a conversion, and never a target before the
// backups of its run.  Exports refresh no backup: their group is one run.
TEST(BatchNaming, NamesAreGivenInRunsBackupsFirst) {
  struct Case {
    const char* title;
    Files before;
    const char* pattern;
    std::vector<std::string> events;
  };
  const std::vector<std::string> durable{"durable"};
  const Case cases[] = {
      {"ThreeOverTargets", text_lists(3, true), "*.txt",
       named(0, 2, ".cht.bak") + durable + named(0, 2, ".cht") + durable},
      {"SeventeenNewTargets", text_lists(17, false), "*.txt",
       named(0, 15, ".cht") + durable + named(16, 16, ".cht") + durable},
      {"SeventeenOverTargets", text_lists(17, true), "*.txt",
       named(0, 15, ".cht.bak") + durable + named(0, 15, ".cht") + durable + named(16, 16, ".cht.bak") + durable +
           named(16, 16, ".cht") + durable},
      // An empty file is no stream: it converts in its group, not alone.
      {"AnEmptyListAmongOthers", with_file(text_lists(3, false), "t001.txt", ""), "*.txt",
       named(0, 2, ".cht") + durable},
      // Groups that convert whole stay whole: runs of 16 from the first
      // conversion to the last.
      {"TwoHundredFiftySevenNewTargets", text_lists(257, false), "*.txt", sixteens_of_new_targets(257)},
      // The two outputs of an export are named in one run.
      {"TwoExports",
       {{"a.cht", kVer1}, {"b.cht", kVer1}},
       "*.cht",
       {"named a__1.wrk", "named a__1.txt", "named b__1.wrk", "named b__1.txt", "durable"}},
      {"SeventeenExports", cheat_files(17), "*.cht", exports_named(17) + durable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryFileSystem files(c.before);
    RenderedEvents console;
    select_inputs(files, console, c.pattern);
    EXPECT_EQ(runs_of(files.events()), runs_of(c.events));
    Outcome alone = one_by_one(c.before, kUnbounded, kAnyNumberOpen, c.pattern);
    EXPECT_EQ(console.bytes(), alone.console);
    EXPECT_EQ(files.files(), alone.files);
  }
}

// Names whose last part begins with a dot have no stem: a pattern that
// matches them converts none, though ".cht" and ".txt" end as cheat files
// and text lists do.
TEST(BatchNaming, DotNamesAreNeverConverted) {
  const Files before{{".cht", kVer1}, {".txt", kList}};
  MemoryFileSystem files(before);
  RenderedEvents console;
  EXPECT_EQ(select_inputs(files, console, ".*").recognised_count, 0);
  EXPECT_EQ(files.files(), before);
}

// Names that cannot be given: each failure is said where the conversion
// alone says it, in the batch as alone, and no file changes.
TEST(BatchNaming, EveryNameThatFailsIsSaidInItsPlace) {
  struct Case {
    const char* title;
    Files before;
    std::vector<std::string> inputs;
    std::vector<std::string> refused;
    std::string console;
  };
  const Case cases[] = {
      // Neither output of an export can take its name: each says so after
      // its own progress line.
      {"BothOutputsOfAnExport",
       {{"g.cht", kVer1}},
       {"g.cht"},
       {"g__1.wrk", "g__1.txt"},
       cp932(" 【cht2wrk1g.CHT】 -> g__1.wrk\n"
             " 【書き込みエラー】ファイル [g__1.wrk] を書き込めませんでした。\n"
             " 【cht2txt g.CHT】 -> g__1.txt\n"
             " 【書き込みエラー】ファイル [g__1.txt] を書き込めませんでした。\n")},
      // A source gone since the folder was listed (a link to nothing): the
      // import, its backup refused, says so and then that it cannot read.
      {"BackupOfAnImportWhoseSourceIsGone",
       {{"g.cht", kVer1}},
       {"g.txt"},
       {"g.cht.bak"},
       cp932(" 【txt2cht】g.TXT -> g.cht\n"
             "　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n"
             " 【読み込みエラー】ファイル [g.TXT] を開けません。\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string said[2];
    for (bool batch : {false, true}) {
      MemoryFileSystem files(c.before);
      for (const std::string& name : c.refused)
        files.refuse_name(name);
      RenderedEvents console;
      if (batch) {
        convert_batch(files, console, c.inputs);
      } else {
        for (const std::string& name : c.inputs)
          dispatch_file(files, console, name);
      }
      said[batch ? 1 : 0] = console.bytes();
      EXPECT_EQ(files.files(), c.before);
    }
    EXPECT_EQ(said[1], said[0]);
    EXPECT_EQ(said[0], c.console);
  }
}

// A folder whose conversions are named in one run, side by side, and
// every name they give, in the order the conversions give them: six
// exports (two outputs each), six imports over cheat files (a backup,
// then the cheat file) and six into new cheat files, taken in turn.
struct OneRun {
  Files before;
  std::vector<std::string> inputs;
  std::vector<std::string> names;
};

OneRun one_run_of_each_kind() {
  OneRun run;
  for (int i = 0; i < 6; ++i) {
    std::string n = std::to_string(i);
    run.before["g" + n + ".cht"] = kVer1;
    run.before["t" + n + ".txt"] = kList;
    run.before["t" + n + ".cht"] = kVer1;
    run.before["w" + n + ".wrk"] = kWork;
    run.inputs.insert(run.inputs.end(), {"g" + n + ".cht", "t" + n + ".txt", "w" + n + ".wrk"});
    run.names.insert(run.names.end(), {"g" + n + "__1.wrk", "g" + n + "__1.txt", "t" + n + ".cht.bak", "t" + n + ".cht",
                                       "w" + n + ".cht"});
  }
  return run;
}

// Whichever one name of a run given side by side fails, the batch says it
// in its place and goes on as one by one does: the same console bytes,
// the same files.
TEST(BatchNaming, AnyOneNameOfARunThatFailsIsSaidAsOneByOneSaysIt) {
  const OneRun run = one_run_of_each_kind();
  for (const std::string& refused : run.names) {
    SCOPED_TRACE(refused + " refused");
    Outcome outcomes[2];
    for (bool batch : {false, true}) {
      MemoryFileSystem files(run.before);
      files.refuse_name(refused);
      RenderedEvents console;
      if (batch) {
        convert_batch(files, console, run.inputs);
      } else {
        for (const std::string& name : run.inputs)
          dispatch_file(files, console, name);
      }
      outcomes[batch ? 1 : 0] = {console.bytes(), files.files()};
    }
    EXPECT_EQ(outcomes[1].console, outcomes[0].console);
    EXPECT_EQ(outcomes[1].files, outcomes[0].files);
    EXPECT_FALSE(outcomes[1].files.contains(refused) && !run.before.contains(refused));
  }
}

}  // namespace
