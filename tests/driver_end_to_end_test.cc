// The command driver, run as a real process in a scratch directory: what it
// prints, byte for byte, what status it ends with, and which files appear.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const std::string kEmptyVer1 = hex_bytes("01000000 00000000 00000000 00000000");

std::string banner() { return "Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n"; }

std::string usage() { return cp932(kUsageUtf8); }

std::string not_found() { return cp932(" 【指定のファイルは存在しません】\n"); }

std::string no_extension(const std::string& argument) {
  return cp932(" 【ファイル判別エラー】ファイル [" + argument + "] には拡張子が含まれていません。\n");
}

std::string exported(const std::string& shown, const std::string& output_stem, char version = '1') {
  return cp932(" 【cht2wrk" + std::string(1, version) + shown + "】 -> " + output_stem + "__" + version + ".wrk\n" +
               " 【cht2txt " + shown + "】 -> " + output_stem + "__" + version + ".txt\n");
}

std::string text_imported(const std::string& shown, const std::string& target) {
  return cp932(" 【txt2cht】" + shown + " -> " + target + "\n");
}

std::string work_imported(const std::string& shown, const std::string& target) {
  return cp932(" 【wrk2cht】" + shown + " -> " + target + "\n");
}

struct DriverCase {
  const char* title;
  std::vector<std::string> files;        // created empty-VER1 before the run
  std::vector<std::string> directories;  // created before the files
  std::vector<std::string> arguments;
  int status;
  std::string expected_after_banner;
  std::vector<std::string> expected_new_files;
};

class DriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverTest, PrintsExactlyAndEndsWithStatus) {
  const DriverCase& c = GetParam();
  ScratchDirectory scratch;
  for (const std::string& directory : c.directories)
    make_directory(scratch / directory);
  for (const std::string& file : c.files)
    write_file(scratch / file, kEmptyVer1);

  RunResult result = run_chtconv(scratch.path(), c.arguments);

  EXPECT_EQ(result.out, banner() + c.expected_after_banner);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, c.status);
  for (const std::string& file : c.expected_new_files)
    EXPECT_TRUE(file_exists(scratch / file)) << file;
}

// One table of every case, kept whole so that it reads as a list.
std::vector<DriverCase> driver_cases() {  // NOLINT(readability-function-size)
  return {
      {"NoArgument", {"game.cht"}, {}, {}, 0, usage(), {}},
      {"TwoArguments", {"a.cht", "b.cht"}, {}, {"a.cht", "b.cht"}, 0, usage(), {}},
      {"MissingFile", {}, {}, {"game.cht"}, 255, not_found(), {}},
      {"Directory", {}, {"game.cht"}, {"game.cht"}, 255, not_found(), {}},
      {"EmptyArgument", {}, {}, {""}, 255, not_found(), {}},
      {"MissingDotName", {}, {}, {".cht"}, 255, not_found(), {}},
      {"DotName", {".cht"}, {}, {".cht"}, 255, no_extension(".cht"), {}},
      {"DotNameInDirectory",
       {"sub/.hidden.cht"},
       {"sub"},
       {"sub/.hidden.cht"},
       255,
       no_extension("sub/.hidden.cht"),
       {}},
      {"QuestionMarkIsLiteral", {"data1.cht"}, {}, {"data?.cht"}, 255, not_found(), {}},
      {"ShortExtension", {"game.ch"}, {}, {"game.ch"}, 0, usage(), {}},
      {"SecondDotDecides", {"a.b.cht"}, {}, {"a.b.cht"}, 0, usage(), {}},
      {"NoDotAtAll", {"game"}, {}, {"game"}, 0, usage(), {}},
      {"UnknownExtension", {"game.bin"}, {}, {"game.bin"}, 0, usage(), {}},
      {"CheatFileMixedCase",
       {"game.Cht"},
       {},
       {"game.Cht"},
       0,
       exported("game.CHT", "game"),
       {"game__1.wrk", "game__1.txt"}},
      {"TextListMixedCase", {"game.Txt"}, {}, {"game.Txt"}, 0, text_imported("game.TXT", "game.cht"), {"game.cht"}},
      {"WorkFileUpperCase", {"GAME.WRK"}, {}, {"GAME.WRK"}, 0, work_imported("GAME.WRK", "GAME.cht"), {"GAME.cht"}},
      {"StemKeepsItsCase", {"GaMe.wrk"}, {}, {"GaMe.wrk"}, 0, work_imported("GaMe.WRK", "GaMe.cht"), {"GaMe.cht"}},
      {"FirstDotDecides",
       {"game.txt.cht"},
       {},
       {"game.txt.cht"},
       0,
       text_imported("game.TXT.CHT", "game.cht"),
       {"game.cht"}},
      {"LongerExtension",
       {"game.chtx"},
       {},
       {"game.chtx"},
       0,
       exported("game.CHTX", "game."),
       {"game.__1.wrk", "game.__1.txt"}},
      {"BackupName",
       {"game.cht.bak"},
       {},
       {"game.cht.bak"},
       0,
       exported("game.CHT.BAK", "game.CHT"),
       {"game.CHT__1.wrk", "game.CHT__1.txt"}},
      {"CurrentDirectoryPart",
       {"game.cht"},
       {},
       {"./game.cht"},
       0,
       exported("./game.CHT", "./game"),
       {"game__1.wrk", "game__1.txt"}},
      {"DirectoryPartWithDot",
       {"my.dir/game.cht"},
       {"my.dir"},
       {"my.dir/game.cht"},
       0,
       exported("my.dir/game.CHT", "my.dir/game"),
       {"my.dir/game__1.wrk", "my.dir/game__1.txt"}},
      {"ParentDirectoryPart",
       {"game.cht"},
       {"sub"},
       {"sub/../game.cht"},
       0,
       exported("sub/../game.CHT", "sub/../game"),
       {"game__1.wrk", "game__1.txt"}},
      {"PatternWithoutMatch", {"game.cht"}, {}, {"*.zzz"}, 0, usage(), {}},
      {"PatternInMissingDirectory", {}, {}, {"nowhere/*.cht"}, 0, usage(), {}},
      {"PatternMatchesWithoutCase",
       {"b.cht", "a.CHT", "c.txt"},
       {},
       {"*.cht"},
       0,
       exported("a.CHT", "a") + exported("b.CHT", "b"),
       {"a__1.wrk", "b__1.txt"}},
      {"PatternWithQuestionMark", {"ab.cht", "abc.cht"}, {}, {"a?.*"}, 0, exported("ab.CHT", "ab"), {"ab__1.wrk"}},
      {"PatternWithDirectoryPart",
       {"sub/game.cht", "game2.cht"},
       {"sub"},
       {"sub/*.cht"},
       0,
       exported("sub/game.CHT", "sub/game"),
       {"sub/game__1.wrk", "sub/game__1.txt"}},
      {"PatternUnrecognisedAndRecognised", {"x.bin", "y.cht", "z"}, {}, {"*"}, 0, exported("y.CHT", "y"), {}},
      {"PatternPassesOverDotNames", {".a.cht", "..b.cht"}, {}, {"*"}, 0, usage(), {}},
      {"PatternCountsDirectory", {}, {"old.cht"}, {"*"}, 0, "", {}},
  };
}

INSTANTIATE_TEST_SUITE_P(Runs, DriverTest, ::testing::ValuesIn(driver_cases()),
                         [](const ::testing::TestParamInfo<DriverCase>& info) {
                           return std::string(info.param.title);
                         });

TEST(DriverWalk, NeverMeetsFilesCreatedDuringTheWalk) {
  ScratchDirectory scratch;
  write_file(scratch / "game.cht", kEmptyVer1);
  RunResult result = run_chtconv(scratch.path(), {"*"});
  EXPECT_EQ(result.out, banner() + exported("game.CHT", "game"));
  // The text list the walk wrote was not imported in turn.
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"game.cht", "game__1.txt", "game__1.wrk"}));
}

TEST(DriverWalk, TwoArgumentsConvertNothing) {
  ScratchDirectory scratch;
  write_file(scratch / "a.cht", kEmptyVer1);
  write_file(scratch / "b.cht", kEmptyVer1);
  run_chtconv(scratch.path(), {"a.cht", "b.cht"});
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"a.cht", "b.cht"}));
}

}  // namespace

namespace {

TEST(DriverConsole, ClosedConsoleDoesNotStopTheConversions) {
  ScratchDirectory scratch;
  for (int i = 0; i < 200; ++i)
    write_file(scratch / ("f" + std::to_string(i) + ".cht"), kEmptyVer1);
  // The console is a pipe that nobody reads: every file is still converted.
  std::string command = "cd '" + scratch.path() + "' && '" + CHTCONV_BINARY + "' '*.cht' | true";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(directory_entries(scratch.path()).size(), 600u);
}

}  // namespace
