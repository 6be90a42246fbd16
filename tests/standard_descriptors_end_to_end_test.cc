// A program started with a standard descriptor closed, as cron, daemons and
// scripts that silence a stream (`2>&-`, `>&-`) start it, writes the same
// files as one started with them open: no file of a conversion takes the
// console's number, so that no console text is written into it.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Enough sources, each with enough broken lines, that a batch prints its
// warnings and progress lines while files of the conversions beside are
// open: one of them took a closed descriptor in a run or two of three
// before the console's were kept.
constexpr int kSources = 1000;
constexpr int kBrokenLines = 150;

void write_broken_text_lists(const std::string& folder) {
  std::string text;
  for (int line = 0; line < kBrokenLines; ++line)
    text.append("broken").append(std::to_string(line)).append("\n");
  for (int i = 0; i < kSources; ++i) {
    std::string name = folder;
    name.append("/s").append(std::to_string(10000 + i)).append(".txt");
    write_file(name, text);
  }
}

// Every file of the folder with its bytes.
std::vector<std::pair<std::string, std::string>> files_of(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : directory_entries(folder))
    files.emplace_back(name, read_file(std::string(folder).append("/").append(name)));
  return files;
}

struct ClosedCase {
  const char* title;
  const char* closing;  // redirections of the shell that close descriptors
  const char* argument;
};

class ClosedDescriptorTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptorTest, WritesTheFilesOfARunWithItOpen) {
  const ClosedCase& c = GetParam();
  // The console goes nowhere in both runs: the warnings are far more than a
  // pipe holds.
  const std::string run = "cd \"$1\" && exec \"$2\" \"$3\" </dev/null >/dev/null 2>/dev/null ";
  ScratchDirectory open_run;
  write_broken_text_lists(open_run.path());
  ASSERT_EQ(run_shell(run, {open_run.path(), CHTCONV_BINARY, c.argument}), 0);

  ScratchDirectory closed_run;
  write_broken_text_lists(closed_run.path());
  EXPECT_EQ(run_shell(run + c.closing, {closed_run.path(), CHTCONV_BINARY, c.argument}), 0);
  std::vector<std::pair<std::string, std::string>> expected = files_of(open_run.path());
  std::vector<std::pair<std::string, std::string>> got = files_of(closed_run.path());
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first);
    // One line for the file that differs, not its bytes.
    EXPECT_TRUE(got[i].second == expected[i].second) << got[i].first << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Closed, ClosedDescriptorTest,
                         ::testing::Values(ClosedCase{"InputInAPattern", "<&-", "*.txt"},
                                           ClosedCase{"OutputInAPattern", ">&-", "*.txt"},
                                           ClosedCase{"ErrorInAPattern", "2>&-", "*.txt"},
                                           ClosedCase{"OutputAndErrorInAPattern", ">&- 2>&-", "*.txt"},
                                           ClosedCase{"InputForOneName", "<&-", "s10000.txt"},
                                           ClosedCase{"OutputForOneName", ">&-", "s10000.txt"},
                                           ClosedCase{"ErrorForOneName", "2>&-", "s10000.txt"},
                                           ClosedCase{"OutputAndErrorForOneName", ">&- 2>&-", "s10000.txt"}),
                         [](const ::testing::TestParamInfo<ClosedCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
