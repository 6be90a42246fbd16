// What did not happen, seen from the command line: a source that is no
// cheat file, of a version not known or shorter than its count, a folder
// given by name and a pattern that matches nothing are said on standard
// error, "NAME: TEXT", while standard output, the files and the status are
// those they always were; and every console text in each language.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "languages.h"
#include "test_support.h"

namespace {

const Said kShorterThanHeader{"16 バイトのヘッダーより短いファイルです。足りないバイトを 0 として読みました。",
                              "The file is shorter than the 16-byte header. Its missing bytes were read as zero."};
const Said kUnknownVersion{"チートファイルではないか、バージョンが 0 でも 1 でもありません。何も書き出しませんでした。",
                           "This is not a cheat file, or its version is neither 0 nor 1. Nothing was written."};
const Said kOneOfThree{"チートが 1 件しかありません (ヘッダーでは 3 件)。ある分だけを書き出しました。",
                       "It holds 1 of the 3 cheats its header counts. Those there were written."};
const Said kNoMatch{"一致するファイルがありません。", "No file matches."};
const Said kFolder{"フォルダーです。ファイルを指定してください。", "This is a folder. Give a file."};

const Said kNotFound{" 【指定のファイルは存在しません】\n", " [The specified file does not exist]\n"};

Said exported(const std::string& shown, const std::string& stem, char version) {
  std::string wrk = std::string("cht2wrk") + version + shown;
  std::string txt = "cht2txt " + shown;
  std::string out = " -> " + stem + "__" + version;
  return {" 【" + wrk + "】" + out + ".wrk\n 【" + txt + "】" + out + ".txt\n",
          " [" + wrk + "]" + out + ".wrk\n [" + txt + "]" + out + ".txt\n"};
}

const std::string kRecord = ver1_record_bytes("n", 1, 1, 0, 1, 0);

struct Noted {
  std::string name;
  Said text;
};

struct NoteCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> directories;
  std::string argument;
  int status;
  std::vector<Said> out;  // after the banner
  std::vector<Noted> notes;
  std::vector<std::string> new_files;
  // Given files the conversion replaces, which the case does not compare.
  std::vector<std::string> replaced = {};
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.title; }

class NoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTest, SaysWhatDidNotHappenOnStandardErrorAlone) {
  const NoteCase& c = GetParam();
  for (const TestLanguage& language : kLanguages) {
    SCOPED_TRACE(language.title);
    ScratchDirectory scratch;
    for (const std::string& directory : c.directories)
      make_directory(scratch / directory);
    for (const auto& [name, bytes] : c.files)
      write_file(scratch / name, bytes);
    RunResult result = run_chtconv_in_locale(scratch.path(), {c.argument}, language.settings);
    std::string out = kBanner;
    for (const Said& said : c.out)
      out += in(language, said);
    std::string err;
    for (const Noted& noted : c.notes)
      err += noted.name + ": " + in(language, noted.text) + "\n";
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.status, c.status);
    std::vector<std::string> tree = c.directories;
    for (const auto& [name, bytes] : c.files) {
      tree.push_back(name);
      if (std::find(c.replaced.begin(), c.replaced.end(), name) == c.replaced.end()) {
        EXPECT_EQ(read_file(scratch / name), bytes) << name;
      }
    }
    tree.insert(tree.end(), c.new_files.begin(), c.new_files.end());
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(tree_entries(scratch.path()), tree);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NoteTest,
    ::testing::Values(
        // Read as if the missing bytes were zero: an empty VER0 file.
        NoteCase{"EmptyFile",
                 {{"a.cht", ""}},
                 {},
                 "a.cht",
                 0,
                 {exported("a.CHT", "a", '0')},
                 {{"a.cht", kShorterThanHeader}},
                 {"a__0.txt", "a__0.wrk"}},
        NoteCase{
            "ShorterThanAHeaderOfNoVersion", {{"a.cht", "VER"}}, {}, "a.cht", 0, {}, {{"a.cht", kUnknownVersion}}, {}},
        NoteCase{"UnknownVersion",
                 {{"d/a.Cht", header_bytes(2, 1) + kRecord}},
                 {"d"},
                 "d/a.Cht",
                 0,
                 {},
                 {{"d/a.Cht", kUnknownVersion}},
                 {}},
        NoteCase{"FewerRecordsThanItsCount",
                 {{"a.cht", header_bytes(1, 3) + kRecord + "part"}},
                 {},
                 "a.cht",
                 0,
                 {exported("a.CHT", "a", '1')},
                 {{"a.cht", kOneOfThree}},
                 {"a__1.txt", "a__1.wrk"}},
        // A batch says each after its own conversion's lines, in order.
        NoteCase{
            "PatternOfBrokenFiles",
            {{"a.cht", header_bytes(1, 3) + kRecord}, {"b.cht", header_bytes(7, 0)}, {"c.cht", header_bytes(1, 0)}},
            {},
            "*.cht",
            0,
            {exported("a.CHT", "a", '1'), exported("c.CHT", "c", '1')},
            {{"a.cht", kOneOfThree}, {"b.cht", kUnknownVersion}},
            {"a__1.txt", "a__1.wrk", "c__1.txt", "c__1.wrk"}},
        NoteCase{"Folder", {}, {"d.cht"}, "d.cht", 255, {kNotFound}, {{"d.cht", kFolder}}, {}},
        NoteCase{"MissingFileIsNoFolder", {}, {}, "d.cht", 255, {kNotFound}, {}, {}},
        NoteCase{"PatternWithoutMatch",
                 {{"a.cht", header_bytes(1, 0)}},
                 {"sub"},
                 "sub/*.cht",
                 0,
                 {kUsage},
                 {{"sub/*.cht", kNoMatch}},
                 {}}),
    [](const auto& info) { return std::string(info.param.title); });

// The console's own texts, which no note follows.
INSTANTIATE_TEST_SUITE_P(
    ConsoleTexts, NoteTest,
    ::testing::Values(NoteCase{"Usage", {}, {}, "--help", 0, {kUsage}, {}, {}},
                      NoteCase{"ImportWithBackup",
                               {{"a.txt", "12-1-ff-n\r\n"}, {"a.cht", "old"}},
                               {},
                               "a.txt",
                               0,
                               {{" 【txt2cht】a.TXT -> a.cht\n　　※バックアップ作成 (a.cht -> a.cht.bak)\n",
                                 " [txt2cht]a.TXT -> a.cht\n    * Backup made (a.cht -> a.cht.bak)\n"}},
                               {},
                               {"a.cht.bak"},
                               {"a.cht"}},
                      NoteCase{"NoStem",
                               {{".cht", ""}},
                               {},
                               ".cht",
                               255,
                               {{" 【ファイル判別エラー】ファイル [.cht] には拡張子が含まれていません。\n",
                                 " [File classification error] The file [.cht] contains no extension.\n"}},
                               {},
                               {}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
