// Every file operation of every conversion made to fail in turn, on a file
// system in memory: the files must stay whole (the old content or the
// complete new one), and the console must say what failed.

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "driver/dispatch_file.h"
#include "driver/file_name.h"
#include "memory_file_system.h"
#include "platform/console.h"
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
  ConsoleCapture console;
  files.fail_operation_at(fail_at);
  dispatch_file(files, name);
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

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Sources large enough to be parsed in windows, whose reads fail part way.
const std::string kLargeWork =
    "#VER1\r\n#cht=g.CHT\r\n" + repeated(crlf("#-\n#cheat\n#-\nLives\n2048\n0x09\n010\n"), 20000);
const std::string kLargeList = repeated(kList, 40000);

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
    if (faulty.after == clean.after) {
      EXPECT_EQ(faulty.console, clean.console);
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

INSTANTIATE_TEST_SUITE_P(
    Conversions, FaultTest,
    ::testing::Values(Scenario{"Export", {{"g.cht", kVer1}}, "g.cht"},
                      Scenario{"ExportOverOldOutputs",
                               {{"g.cht", kVer1}, {"g__1.wrk", "old work"}, {"g__1.txt", "old list"}},
                               "g.cht"},
                      Scenario{"WorkImport", {{"g.wrk", kWork}}, "g.wrk"},
                      Scenario{"WorkImportOverTargetAndBackup",
                               {{"g.wrk", kWork}, {"g.cht", kVer1}, {"g.cht.bak", "older backup"}},
                               "g.wrk"},
                      Scenario{"TextImportOverTargetAndBackup",
                               {{"g.txt", kList}, {"g.cht", kVer1}, {"g.cht.bak", "older backup"}},
                               "g.txt"},
                      Scenario{"LargeWorkImportOverTarget", {{"g.wrk", kLargeWork}, {"g.cht", kVer1}}, "g.wrk"},
                      Scenario{"LargeTextImportOverTarget", {{"g.txt", kLargeList}, {"g.cht", kVer1}}, "g.txt"}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.title); });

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
  ConsoleCapture console;
  files.refuse_buffers(true);
  for (std::string name : {"g.cht", "h.txt"})
    dispatch_file(files, name);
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
    ConsoleCapture console;
    std::string name = c.input;
    dispatch_file(files, name);
    EXPECT_EQ(files.events(), c.events);
  }
}

}  // namespace
