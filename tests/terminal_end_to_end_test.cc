// The console on a person's terminal: a terminal whose locale speaks UTF-8
// gets the program's texts in UTF-8, file names as the bytes they are;
// every other output, a pipe included, gets the exact code page 932 bytes,
// names in UTF-8 converted with them.  A locale that is not installed
// speaks by its name.

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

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
  RunResult piped = run_chtconv_in_locale(scratch.path(), {kName + ".cht"}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(piped.out, kBanner + progress_cp932());
}

TEST(TerminalEndToEnd, ALocaleNotInstalledSpeaksByItsName) {
  // Names no system installs, in the forms that say UTF-8 and one that does not.
  const std::pair<std::string, bool> cases[] = {
      {"qq_QQ.UTF-8", true}, {"qq_QQ.utf8", true}, {"qq_QQ.ISO-8859-1", false}};
  for (const auto& [locale, utf8] : cases) {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    std::string previous = saved != nullptr ? saved : "C";
    bool installed = std::setlocale(LC_CTYPE, locale.c_str()) != nullptr;
    std::setlocale(LC_CTYPE, previous.c_str());
    if (installed)
      GTEST_SKIP() << "this machine has a locale named " << locale;
    ScratchDirectory scratch;
    RunResult usage = run_chtconv_on_terminal(scratch.path(), {}, locale);
    EXPECT_EQ(usage.out, utf8 ? kBanner + std::string(kUsageUtf8) : kBanner + cp932(kUsageUtf8)) << locale;
  }
}

// The work file of the example as exported from a cheat file recorded as
// shown (in code page 932).
std::string example_work_file(const std::string& shown) {
  std::string text = kExampleWorkFile;
  text.replace(text.find("game.CHT"), 8, shown);
  return crlf(text);
}

// Names in UTF-8, one of them with a character code page 932 lacks.
struct Utf8NameCase {
  std::string stem;           // in UTF-8, as the files are named
  std::string stem_in_cp932;  // as a pipe and the work file show it
};

const std::vector<Utf8NameCase> kUtf8Names = {
    {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0", "\x83Q\x81[\x83\x80"},  // ゲーム
    {"Caf\xc3\xa9", "Caf?"},                                         // é has no look-alike
};

TEST(TerminalEndToEnd, Utf8NamesReachAPipeAndTheWorkFileInCodePage932) {
  for (const Utf8NameCase& c : kUtf8Names) {
    ScratchDirectory scratch;
    write_file(scratch / (c.stem + ".cht"), example_cheat_file());
    RunResult piped = run_chtconv(scratch.path(), {c.stem + ".cht"});
    EXPECT_EQ(piped.out, kBanner + cp932(" 【cht2wrk1") + c.stem_in_cp932 + cp932(".CHT】 -> ") + c.stem_in_cp932 +
                             cp932("__1.wrk\n 【cht2txt ") + c.stem_in_cp932 + cp932(".CHT】 -> ") + c.stem_in_cp932 +
                             cp932("__1.txt\n"))
        << c.stem;
    // The files themselves keep the name they were given.
    EXPECT_EQ(read_file(scratch / (c.stem + "__1.wrk")), example_work_file(c.stem_in_cp932 + ".CHT")) << c.stem;
    EXPECT_TRUE(file_exists(scratch / (c.stem + "__1.txt"))) << c.stem;
  }
}

TEST(TerminalEndToEnd, Utf8TerminalShowsUtf8NamesAsTheyAre) {
  for (const Utf8NameCase& c : kUtf8Names) {
    ScratchDirectory scratch;
    write_file(scratch / (c.stem + ".cht"), example_cheat_file());
    RunResult shown = run_chtconv_on_terminal(scratch.path(), {c.stem + ".cht"}, "C.UTF-8");
    EXPECT_EQ(shown.out, kBanner + (" 【cht2wrk1" + c.stem + ".CHT】 -> " + c.stem + "__1.wrk\n 【cht2txt " + c.stem +
                                    ".CHT】 -> " + c.stem + "__1.txt\n"))
        << c.stem;
    // The work file is the same as from a pipe.
    EXPECT_EQ(read_file(scratch / (c.stem + "__1.wrk")), example_work_file(c.stem_in_cp932 + ".CHT")) << c.stem;
  }
}

// ゲーム.wrk in UTF-8, with an address that is not a number on line 7.
TEST(TerminalEndToEnd, WarningsTakeTheFormOfTheirOwnTerminal) {
  const std::string name = "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.wrk";
  const std::string warning = ":7: 数値がありません。0 として読みました。\n";
  const std::string progress = " 【wrk2cht】" + name.substr(0, 9) + ".WRK -> " + name.substr(0, 9) + ".cht\n";
  // Each run in a folder of its own, so that none makes a backup.
  const std::string source = crlf("#VER1\n#cht=g.CHT\n#-\n#cheat 1/1\n#-\nn\nabc\n0x01\n010\n#-\n#EOF\n");
  ScratchDirectory scratch[3];
  for (const ScratchDirectory& directory : scratch)
    write_file(directory / name, source);
  RunResult both = run_chtconv_on_terminal(scratch[0].path(), {name}, "C.UTF-8");
  EXPECT_EQ(both.out, kBanner + progress + name + warning);
  RunResult error_alone = run_chtconv_with_error_on_terminal(scratch[1].path(), {name}, "C.UTF-8");
  EXPECT_EQ(error_alone.err, name + warning);
  EXPECT_EQ(error_alone.out, kBanner + cp932(progress));
  RunResult other_terminal = run_chtconv_with_error_on_terminal(scratch[2].path(), {name}, "C");
  EXPECT_EQ(other_terminal.err, cp932(name + warning));
}

}  // namespace
