// The console on a person's terminal: a terminal whose locale speaks UTF-8
// gets the program's texts in UTF-8, file names as the bytes they are;
// every other output, a pipe included, gets the exact code page 932 bytes.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// A name in Shift-JIS bytes, which is not UTF-8 and must reach the terminal
// unchanged: "ゲーム".
const std::string kName = "\x83Q\x81[\x83\x80";

std::string progress_utf8() {
  return " 【cht2wrk1" + kName + ".CHT】 -> " + kName + "__1.wrk\n" + " 【cht2txt " + kName + ".CHT】 -> " + kName +
         "__1.txt\n";
}

std::string progress_cp932() {
  return cp932(" 【cht2wrk1") + kName + cp932(".CHT】 -> ") + kName + cp932("__1.wrk\n 【cht2txt ") + kName +
         cp932(".CHT】 -> ") + kName + cp932("__1.txt\n");
}

TEST(TerminalEndToEnd, Utf8TerminalReadsTheTextsInUtf8) {
  ScratchDirectory scratch;
  write_file(scratch / (kName + ".cht"), example_cheat_file());
  RunResult usage = run_chtconv_on_terminal(scratch.path(), {}, "C.UTF-8");
  EXPECT_EQ(usage.out, std::string(kBanner) + kUsageUtf8);
  RunResult progress = run_chtconv_on_terminal(scratch.path(), {kName + ".cht"}, "C.UTF-8");
  EXPECT_EQ(progress.out, kBanner + progress_utf8());
}

TEST(TerminalEndToEnd, OtherTerminalsAndPipesGetCodePage932) {
  ScratchDirectory scratch;
  write_file(scratch / (kName + ".cht"), example_cheat_file());
  RunResult usage = run_chtconv_on_terminal(scratch.path(), {}, "C");
  EXPECT_EQ(usage.out, kBanner + cp932(kUsageUtf8));
  RunResult progress = run_chtconv_on_terminal(scratch.path(), {kName + ".cht"}, "C");
  EXPECT_EQ(progress.out, kBanner + progress_cp932());

  // A pipe under a UTF-8 locale.
  const char* previous = std::getenv("LC_ALL");
  std::string saved = previous != nullptr ? previous : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  RunResult piped = run_chtconv(scratch.path(), {kName + ".cht"});
  if (previous != nullptr)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_EQ(piped.out, kBanner + progress_cp932());
}

}  // namespace
