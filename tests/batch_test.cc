// A pattern's batch, converted in groups side by side, against the same
// names converted one by one: the console bytes and the files must be the
// same, on folders built to collide and on a disk that fills up midway.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/dispatch_file.h"
#include "driver/select_inputs.h"
#include "memory_file_system.h"
#include "platform/directory_listing.h"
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

Outcome as_a_batch(const Files& before, std::size_t capacity) {
  MemoryFileSystem files(before);
  files.set_capacity(capacity);
  ConsoleCapture console;
  select_inputs(files, "*");
  return {console.bytes(), files.files()};
}

Outcome one_by_one(const Files& before, std::size_t capacity) {
  MemoryFileSystem files(before);
  files.set_capacity(capacity);
  std::vector<std::string> names = list_matching_entries(files, "*").names;
  ConsoleCapture console;
  for (const std::string& name : names)
    dispatch_file(files, name);
  return {console.bytes(), files.files()};
}

// Many conversions that touch nothing in common, and some that do.
Files many_files() {
  Files files;
  for (int i = 0; i < 30; ++i) {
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
};

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTest, GivesWhatOneByOneGives) {
  const BatchCase& c = GetParam();
  Outcome batch = as_a_batch(c.before, c.capacity);
  Outcome alone = one_by_one(c.before, c.capacity);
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
                             BatchCase{"DiskFullFromTheStart", many_files(), size_of(many_files()) + 100}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.title); });

}  // namespace
