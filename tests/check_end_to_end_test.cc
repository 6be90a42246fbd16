// The check: `chtconv --check NAME` reads each source as its conversion
// would and says on standard error what it finds, exactly as the
// conversion says it, while it writes nothing at all and ends with 1 when
// it said anything, 0 when not, 255 where a conversion does.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "languages.h"
#include "test_support.h"

namespace {

const std::string kBrokenList = "12-1-ff-n\r\nzz-1-ff-m\r\n";
const std::string kCleanList = "12-1-ff-n\r\n";
const std::string kNoNumberLine2 = "list.txt:2: " + cp932("数値がありません。0 として読みました。") + "\n";

struct CheckCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> directories;
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.title; }

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, SaysWhatItFindsAndWritesNothing) {
  const CheckCase& c = GetParam();
  ScratchDirectory scratch;
  for (const std::string& directory : c.directories)
    make_directory(scratch / directory);
  for (const auto& [name, bytes] : c.files)
    write_file(scratch / name, bytes);
  std::vector<std::string> before = tree_entries(scratch.path());
  RunResult result = run_chtconv(scratch.path(), c.arguments);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(tree_entries(scratch.path()), before);
  for (const auto& [name, bytes] : c.files)
    EXPECT_EQ(read_file(scratch / name), bytes) << name;
}

const std::string kUsage932 = cp932(kUsageUtf8);

INSTANTIATE_TEST_SUITE_P(
    Statuses, CheckTest,
    ::testing::Values(
        CheckCase{"CleanTextList", {{"list.txt", kCleanList}}, {}, {"--check", "list.txt"}, 0, "", ""},
        CheckCase{"BrokenTextList", {{"list.txt", kBrokenList}}, {}, {"--check", "list.txt"}, 1, "", kNoNumberLine2},
        // Its cheat file and backup stay as they were.
        CheckCase{"ImportOverACheatFile",
                  {{"list.txt", kBrokenList}, {"list.cht", "old"}, {"list.cht.bak", "older"}},
                  {},
                  {"--check", "list.txt"},
                  1,
                  "",
                  kNoNumberLine2},
        CheckCase{"CleanCheatFile",
                  {{"game.cht", header_bytes(1, 1) + ver1_record_bytes("n", 1, 1, 0, 1, 0)}},
                  {},
                  {"--check", "game.cht"},
                  0,
                  "",
                  ""},
        CheckCase{
            "ShortCheatFile",
            {{"game.cht", "VER"}},
            {},
            {"--check", "game.cht"},
            1,
            "",
            "game.cht: " +
                cp932("チートファイルではないか、バージョンが 0 でも 1 でもありません。何も書き出しませんでした。") +
                "\n"},
        CheckCase{"Pattern",
                  {{"list.txt", kBrokenList}, {"a.txt", kCleanList}},
                  {},
                  {"--check", "*.txt"},
                  1,
                  "",
                  kNoNumberLine2},
        CheckCase{"PatternWithoutMatch",
                  {},
                  {},
                  {"--check", "*.txt"},
                  1,
                  "",
                  "*.txt: " + cp932("一致するファイルがありません。") + "\n"},
        // The fatal errors alone are said on standard output.
        CheckCase{
            "MissingFile", {}, {}, {"--check", "list.txt"}, 255, cp932(" 【指定のファイルは存在しません】\n"), ""},
        CheckCase{"NoStem",
                  {{".txt", kCleanList}},
                  {},
                  {"--check", ".txt"},
                  255,
                  cp932(" 【ファイル判別エラー】ファイル [.txt] には拡張子が含まれていません。\n"),
                  ""},
        CheckCase{"Folder",
                  {},
                  {"d.txt"},
                  {"--check", "d.txt"},
                  255,
                  cp932(" 【指定のファイルは存在しません】\n"),
                  "d.txt: " + cp932("フォルダーです。ファイルを指定してください。") + "\n"},
        // As any wrong count of arguments: the banner and the usage text.
        CheckCase{"NoName", {}, {}, {"--check"}, 0, kBanner + kUsage932, ""},
        CheckCase{"TwoNames",
                  {{"list.txt", kBrokenList}},
                  {},
                  {"--check", "list.txt", "list.txt"},
                  0,
                  kBanner + kUsage932,
                  ""}),
    [](const auto& info) { return std::string(info.param.title); });

// A tree of every kind of source, broken and whole, with outputs and
// backups already there: checked, it stays as it was, and the check says
// what converting a copy of it says on standard error.
TEST(CheckEndToEnd, LeavesTheTreeAsItWasAndSaysWhatTheConversionSays) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.cht", header_bytes(1, 3) + ver1_record_bytes("n", 1, 1, 0, 1, 0)},
      {"a__1.wrk", "old work file"},
      {"b.txt", kBrokenList},
      {"b.cht", "old"},
      {"b.cht.bak", "older"},
      {"c.wrk", crlf("#VER1\n#cht=c.CHT\n#---\n#cheat 1/1\n#---\nn\nabc\n0x01\n01\n#EOF\n")},
      {"d.cht", header_bytes(5, 0)},
      {"sub/e.txt", crlf("zz-1\n")}};
  for (const char* pattern : {"*", "sub/*"}) {
    SCOPED_TRACE(pattern);
    ScratchDirectory checked;
    ScratchDirectory converted;
    for (const ScratchDirectory* tree : {&checked, &converted}) {
      make_directory(*tree / "sub");
      for (const auto& [name, bytes] : files)
        write_file(*tree / name, bytes);
    }
    std::vector<std::string> before = tree_entries(checked.path());
    RunResult check = run_chtconv(checked.path(), {"--check", pattern});
    RunResult conversion = run_chtconv(converted.path(), {pattern});
    EXPECT_NE(check.err, "");
    EXPECT_EQ(check.err, conversion.err);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(tree_entries(checked.path()), before);
    for (const auto& [name, bytes] : files)
      EXPECT_EQ(read_file(checked / name), bytes) << name;
  }
}

// A check speaks the language of the run, as the conversion does.
TEST(CheckEndToEnd, SpeaksTheLanguageOfTheRun) {
  ScratchDirectory scratch;
  write_file(scratch / "list.txt", kBrokenList);
  for (const TestLanguage& language : kLanguages) {
    SCOPED_TRACE(language.title);
    RunResult result = run_chtconv_in_locale(scratch.path(), {"--check", "list.txt"}, language.settings);
    EXPECT_EQ(result.err,
              "list.txt:2: " +
                  in(language, {"数値がありません。0 として読みました。", "There is no number. It was read as 0."}) +
                  "\n");
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
