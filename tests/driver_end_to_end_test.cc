// The command driver, run as a real process in a scratch directory: what it
// prints, byte for byte, what status it ends with, and which files appear.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const std::string kEmptyVer1 = hex_bytes("01000000 00000000 00000000 00000000");

std::string usage() { return cp932(kUsageUtf8); }

std::string not_found() { return cp932(" 【指定のファイルは存在しません】\n"); }

std::string no_extension(const std::string& argument) {
  return cp932(" 【ファイル判別エラー】ファイル [" + argument + "] には拡張子が含まれていません。\n");
}

std::string text_imported(const std::string& shown, const std::string& target) {
  return cp932(" 【txt2cht】" + shown + " -> " + target + "\n");
}

std::string work_imported(const std::string& shown, const std::string& target) {
  return cp932(" 【wrk2cht】" + shown + " -> " + target + "\n");
}

// What each kind of output holds when made from the empty VER1 cheat file
// that every case starts from: a work file naming the cheat file as shown,
// an empty text list; read as text, the cheat file is one line without a
// line feed, which gives a text list one record of defaults and a work
// file, whose first line is dropped, none.
std::string work_file_of(const std::string& shown) {
  return crlf("#VER1\n#cht=" + shown + "\n#-------------------------------\n#EOF\n");
}
const std::string kTextList;
const std::string kFromList = header_bytes(1, 1) + ver1_record_bytes("", 0, 0, 0, 1, 0);
const std::string kFromWork = header_bytes(1, 0);
// Its line holds no field but one, and that no number; a work file's first
// line has a zero byte.
std::string text_list_warnings(const std::string& name) {
  return name + ":1: " +
         cp932(
             "「-」で区切られた 4 つの項目がそろっていません。ない項目はバイト数 1、値 "
             "0、名前なしとして読みました。\n") +
         name + ":1: " + cp932("数値がありません。0 として読みました。\n");
}
std::string work_file_warnings(const std::string& name) {
  return name + ":1: " + cp932("行にゼロのバイトがあります。ゼロのバイトのある行は、その手前までを読みました。\n");
}

// A note of what did not happen, on standard error.
std::string note(const std::string& name, const std::string& utf8) { return name + ": " + cp932(utf8) + "\n"; }
const std::string kNoMatch = "一致するファイルがありません。";
const std::string kFolder = "フォルダーです。ファイルを指定してください。";

struct DriverCase {
  const char* title;
  std::vector<std::string> files;        // created empty-VER1 before the run
  std::vector<std::string> directories;  // created before the files
  std::vector<std::string> arguments;
  int status;
  std::string expected_after_banner;
  std::vector<std::pair<std::string, std::string>> expected_new_files;  // name, bytes
  // The warnings of reading a cheat file as text, where a case does.
  std::string expected_err = {};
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

  EXPECT_EQ(result.out, kBanner + c.expected_after_banner);
  EXPECT_EQ(result.err, c.expected_err);
  EXPECT_EQ(result.status, c.status);
  // The whole tree afterwards: what was there, unchanged, and exactly the
  // new files of the case, each with the bytes its kind gives.
  std::vector<std::string> expected_tree = c.directories;
  expected_tree.insert(expected_tree.end(), c.files.begin(), c.files.end());
  for (const auto& [name, bytes] : c.expected_new_files)
    expected_tree.push_back(name);
  std::sort(expected_tree.begin(), expected_tree.end());
  EXPECT_EQ(tree_entries(scratch.path()), expected_tree);
  for (const std::string& file : c.files)
    EXPECT_EQ(read_file(scratch / file), kEmptyVer1) << file;
  for (const auto& [name, bytes] : c.expected_new_files)
    EXPECT_EQ(read_file(scratch / name), bytes) << name;
}

// One table of every case, kept whole so that it reads as a list.
std::vector<DriverCase> driver_cases() {  // NOLINT(readability-function-size)
  return {
      {"NoArgument", {"game.cht"}, {}, {}, 0, usage(), {}},
      {"TwoArguments", {"a.cht", "b.cht"}, {}, {"a.cht", "b.cht"}, 0, usage(), {}},
      // Help and version are asked for by the one argument alone, also
      // where a file of that name exists (it has no extension to convert).
      {"Help", {"--help"}, {}, {"--help"}, 0, usage(), {}},
      {"HelpShort", {}, {}, {"-h"}, 0, usage(), {}},
      {"Version", {"--version"}, {}, {"--version"}, 0, "", {}},
      {"VersionWithAnotherArgument", {}, {}, {"--version", "game.cht"}, 0, usage(), {}},
      {"VersionIsExact", {}, {}, {"--Version"}, 255, not_found(), {}},
      {"MissingFile", {}, {}, {"game.cht"}, 255, not_found(), {}},
      {"Directory", {}, {"game.cht"}, {"game.cht"}, 255, not_found(), {}, note("game.cht", kFolder)},
      {"DirectoryWithSeparator", {}, {"d"}, {"d/"}, 255, not_found(), {}, note("d/", kFolder)},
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
      {"FirstDotMakesTheExtension", {"a.b.cht"}, {}, {"a.b.cht"}, 0, usage(), {}},
      {"NoDotAtAll", {"game"}, {}, {"game"}, 0, usage(), {}},
      {"UnknownExtension", {"game.bin"}, {}, {"game.bin"}, 0, usage(), {}},
      {"CheatFileMixedCase",
       {"game.Cht"},
       {},
       {"game.Cht"},
       0,
       exported("game.CHT", "game"),
       {{"game__1.wrk", work_file_of("game.CHT")}, {"game__1.txt", kTextList}}},
      {"TextListMixedCase",
       {"game.Txt"},
       {},
       {"game.Txt"},
       0,
       text_imported("game.TXT", "game.cht"),
       {{"game.cht", kFromList}},
       text_list_warnings("game.Txt")},
      {"WorkFileUpperCase",
       {"GAME.WRK"},
       {},
       {"GAME.WRK"},
       0,
       work_imported("GAME.WRK", "GAME.cht"),
       {{"GAME.cht", kFromWork}},
       work_file_warnings("GAME.WRK")},
      {"StemKeepsItsCase",
       {"GaMe.wrk"},
       {},
       {"GaMe.wrk"},
       0,
       work_imported("GaMe.WRK", "GaMe.cht"),
       {{"GaMe.cht", kFromWork}},
       work_file_warnings("GaMe.wrk")},
      {"FirstDotDecides",
       {"game.txt.cht"},
       {},
       {"game.txt.cht"},
       0,
       text_imported("game.TXT.CHT", "game.cht"),
       {{"game.cht", kFromList}},
       text_list_warnings("game.txt.cht")},
      {"LongerExtension",
       {"game.chtx"},
       {},
       {"game.chtx"},
       0,
       exported("game.CHTX", "game."),
       {{"game.__1.wrk", work_file_of("game.CHTX")}, {"game.__1.txt", kTextList}}},
      {"BackupName",
       {"game.cht.bak"},
       {},
       {"game.cht.bak"},
       0,
       exported("game.CHT.BAK", "game.CHT"),
       {{"game.CHT__1.wrk", work_file_of("game.CHT.BAK")}, {"game.CHT__1.txt", kTextList}}},
      {"CurrentDirectoryPart",
       {"game.cht"},
       {},
       {"./game.cht"},
       0,
       exported("./game.CHT", "./game"),
       {{"game__1.wrk", work_file_of("./game.CHT")}, {"game__1.txt", kTextList}}},
      {"DirectoryPartWithDot",
       {"my.dir/game.cht"},
       {"my.dir"},
       {"my.dir/game.cht"},
       0,
       exported("my.dir/game.CHT", "my.dir/game"),
       {{"my.dir/game__1.wrk", work_file_of("my.dir/game.CHT")}, {"my.dir/game__1.txt", kTextList}}},
      {"ParentDirectoryPart",
       {"game.cht"},
       {"sub"},
       {"sub/../game.cht"},
       0,
       exported("sub/../game.CHT", "sub/../game"),
       {{"game__1.wrk", work_file_of("sub/../game.CHT")}, {"game__1.txt", kTextList}}},
      // The text list the walk writes is not imported in turn.
      {"PatternNeverMeetsFilesCreatedDuringTheWalk",
       {"game.cht"},
       {},
       {"*"},
       0,
       exported("game.CHT", "game"),
       {{"game__1.wrk", work_file_of("game.CHT")}, {"game__1.txt", kTextList}}},
      {"PatternWithoutMatch", {"game.cht"}, {}, {"*.zzz"}, 0, usage(), {}, note("*.zzz", kNoMatch)},
      {"PatternInMissingDirectory", {}, {}, {"nowhere/*.cht"}, 0, usage(), {}, note("nowhere/*.cht", kNoMatch)},
      {"PatternMatchesWithoutCase",
       {"b.cht", "a.CHT", "c.txt"},
       {},
       {"*.cht"},
       0,
       exported("a.CHT", "a") + exported("b.CHT", "b"),
       {{"a__1.wrk", work_file_of("a.CHT")},
        {"a__1.txt", kTextList},
        {"b__1.wrk", work_file_of("b.CHT")},
        {"b__1.txt", kTextList}}},
      {"PatternWithQuestionMark",
       {"ab.cht", "abc.cht"},
       {},
       {"a?.*"},
       0,
       exported("ab.CHT", "ab"),
       {{"ab__1.wrk", work_file_of("ab.CHT")}, {"ab__1.txt", kTextList}}},
      {"PatternWithDirectoryPart",
       {"sub/game.cht", "game2.cht"},
       {"sub"},
       {"sub/*.cht"},
       0,
       exported("sub/game.CHT", "sub/game"),
       {{"sub/game__1.wrk", work_file_of("sub/game.CHT")}, {"sub/game__1.txt", kTextList}}},
      {"PatternUnrecognisedAndRecognised",
       {"x.bin", "y.cht", "z"},
       {},
       {"*"},
       0,
       exported("y.CHT", "y"),
       {{"y__1.wrk", work_file_of("y.CHT")}, {"y__1.txt", kTextList}}},
      {"PatternPassesOverDotNames", {".a.cht", "..b.cht"}, {}, {"*"}, 0, usage(), {}, note("*", kNoMatch)},
      {"PatternCountsDirectory", {}, {"old.cht"}, {"*"}, 0, "", {}},
  };
}

INSTANTIATE_TEST_SUITE_P(Runs, DriverTest, ::testing::ValuesIn(driver_cases()),
                         [](const ::testing::TestParamInfo<DriverCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
