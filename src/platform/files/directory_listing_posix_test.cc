// The listing on POSIX systems: letters beyond ASCII are told apart, and a
// pattern over a folder of many names holds only its matches, or says that
// memory ran out.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <new>

#include <gtest/gtest.h>

#include "driver/run_converter.h"
#include "platform/console/console.h"
#include "platform/files/batch_file_system.h"
#include "platform/files/directory_listing.h"
#include "test_support.h"

namespace {

TEST(PatternPosix, OnlyAsciiLettersMatchWithoutRegardToCase) {
  EXPECT_TRUE(pattern_matches("GAME*", "game.cht"));
  // Full-width ａｂｃ against ＡＢＣ, Cyrillic д against Д.
  EXPECT_FALSE(pattern_matches("\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83*", "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3.cht"));
  EXPECT_FALSE(pattern_matches("\xd0\xb4.cht", "\xd0\x94.cht"));
}

// A folder of many long names that a pattern does not match, and two that
// it does.
class ManyNamesTest : public ::testing::Test {
 protected:
  static constexpr int kNames = 20000;

  void SetUp() override {
    const std::string padding(200, 'x');
    for (int i = 0; i < kNames; ++i)
      close(open((scratch_ / (padding + std::to_string(i) + ".bin")).c_str(), O_CREAT | O_WRONLY, 0600));
    write_file(scratch_ / "a.cht", "");
    write_file(scratch_ / "b.cht", "");
  }

  ScratchDirectory scratch_;
};

// The address space in use by this process now, from /proc; 0 where there
// is no such file.
std::size_t address_space_in_use() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process whose memory is limited to what it uses now and a
// megabyte more: much less than the folder's names take (about 5 MB),
// more than the matches take.
void limit_memory_to_a_megabyte_more() {
  std::size_t in_use = address_space_in_use();
  constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
  rlimit limit{in_use + kMegabyte, in_use + kMegabyte};
  if (in_use == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
    _exit(2);
}

bool sanitized() { return CHTCONV_SANITIZED != 0; }

// The child's part: exit status 0 when the limited listing finds exactly
// the two matches.
[[noreturn]] void list_two_matches_in_little_memory(const std::string& pattern) {
  limit_memory_to_a_megabyte_more();
  PatternListing listing = list_matching_entries(system_file_system(), pattern);
  _exit(listing.names.size() == 2 ? 0 : 1);
}

// The child's part: exit status 0 when the run says, in its one line, that
// the matches do not fit, and ends with status 0.
[[noreturn]] void convert_in_little_memory(const std::string& pattern, const std::string& expected) {
  RenderedEvents console;
  limit_memory_to_a_megabyte_more();
  const char* argv[] = {"chtconv", pattern.c_str()};
  int status = run_converter(system_batch_file_system(), console, 2, argv);
  _exit(status == 0 && console.bytes() == expected ? 0 : 1);
}

TEST_F(ManyNamesTest, APatternHoldsOnlyItsMatches) {
  EXPECT_EQ(list_matching_entries(system_file_system(), scratch_ / "*.CHT").names,
            (std::vector<std::string>{"a.cht", "b.cht"}));
  if (sanitized())
    GTEST_SKIP() << "the sanitizers reserve more address space than a limit allows";
  if (address_space_in_use() == 0)
    GTEST_SKIP() << "no /proc/self/statm to measure the address space";
  EXPECT_EXIT(list_two_matches_in_little_memory(scratch_ / "*.cht"), ::testing::ExitedWithCode(0), "");
}

TEST_F(ManyNamesTest, MatchesBeyondMemorySayTheyDoNotFit) {
  if (sanitized())
    GTEST_SKIP() << "the sanitizers reserve more address space than a limit allows";
  if (address_space_in_use() == 0)
    GTEST_SKIP() << "no /proc/self/statm to measure the address space";
  std::string expected =
      kBanner + cp932(" 【メモリ不足】ワイルドカードに一致するファイルが多すぎて一覧を作れません。\n");
  EXPECT_EXIT(convert_in_little_memory(scratch_ / "*", expected), ::testing::ExitedWithCode(0), "");
}

}  // namespace
