// The conversions run as a real process in a scratch directory: the files
// they write, byte for byte, and the lines they print.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Runs the converter on input written into a new scratch directory, then compares the printed
// lines and the resulting files with stored fixtures or with bytes built in the test. The
// constants here are read-only and no directory outlives its test or loop pass, so the tests do
// not depend on one another. Within a test order matters: a round trip exports first, then imports
// the file that run left behind. Imports write over a target of the same name, so a result needed
// later is read before the next run.
const std::string kFixtures = CHTCONV_FIXTURES;

// A VER1 file of two records. Its text list reads back as Lives at address 2048 with value 9 and
// Money at 4096 with value 9999, as the round trip tests spell out.
const std::string kTwoRecords = example_cheat_file();

std::string fixture(const std::string& name) { return read_file(kFixtures + "/" + name); }

TEST(ExportEndToEnd, FixturesOfBothVersionsByteForByte) {
  const struct {
    char version;
    const char* cheat_file;
    // The name as the program prints it: the stem as typed, the extension in capitals.
    const char* shown;
    const char* stem;
    const char* work_file;
    const char* text_list;
  } cases[] = {
      {'0', "ver0.cht", "ver0.CHT", "ver0", "ver0__0.wrk", "ver0__0.txt"},
      {'1', "ver1.cht", "ver1.CHT", "ver1", "ver1__1.wrk", "ver1__1.txt"},
  };
  for (const auto& c : cases) {
    // Names the failing case, since both passes fail at the same source lines.
    SCOPED_TRACE(c.cheat_file);
    ScratchDirectory scratch;
    write_file(scratch / c.cheat_file, fixture(c.cheat_file));
    RunResult result = run_chtconv(scratch.path(), {c.cheat_file});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + exported(c.shown, c.stem, c.version));
    EXPECT_EQ(read_file(scratch / c.work_file), fixture(c.work_file));
    EXPECT_EQ(read_file(scratch / c.text_list), fixture(c.text_list));
  }
}

struct ExportCase {
  const char* title;
  std::string cheat_file;
  // False for a version the program refuses: it then prints the banner alone, creates no file and
  // still ends with status 0.
  bool writes;
  // Written here with plain line feeds; the test turns them into CR LF before comparing.
  std::string work_records;  // the work file between its head and its tail
  std::string text_list;
};

class ExportEdgeTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportEdgeTest, WritesOnlyWhatTheFileHolds) {
  const ExportCase& c = GetParam();
  ScratchDirectory scratch;
  write_file(scratch / "e.cht", c.cheat_file);
  RunResult result = run_chtconv(scratch.path(), {"e.cht"});
  EXPECT_EQ(result.status, 0);
  if (!c.writes) {
    EXPECT_EQ(result.out, kBanner);
    // The input alone is left, so a refused file does not even leave an empty output.
    EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"e.cht"});
    return;
  }
  // The version is stored low byte first, so the first byte is enough for the cases that write. An
  // empty file counts as version 0. Version 16777216 also has a zero first byte, but that case has
  // already returned above.
  char version = !c.cheat_file.empty() && c.cheat_file[0] == 1 ? '1' : '0';
  // A string, not a char: adding a char to the literal "e__" would move the pointer instead of
  // appending.
  std::string v(1, version);
  EXPECT_EQ(result.out, kBanner + exported("e.CHT", "e", version));
  EXPECT_EQ(read_file(scratch / ("e__" + v + ".wrk")),
            crlf("#VER" + v + "\n#cht=e.CHT\n" + c.work_records + "#-------------------------------\n#EOF\n"));
  EXPECT_EQ(read_file(scratch / ("e__" + v + ".txt")), crlf(c.text_list));
}

// Address 1 and value 2, so the text list line is 0001-1-2-A. The last three arguments appear in
// the work file as the digits 010.
const std::string kRecordA = ver1_record_bytes("A", 1, 2, 0, 1, 0);

// The record count in the header is only an upper limit. With three announced but two and a part
// present, the work file numbers them 1/2 and 2/2, so the total comes from the whole records
// found. A count of 0xffffffff is negative and yields no record although one follows, while
// 0x7fffffff yields the single record there is. A file too short for its header still exports,
// with no records.
INSTANTIATE_TEST_SUITE_P(
    Files, ExportEdgeTest,
    ::testing::Values(
        ExportCase{"EmptyFileIsVer0", "", true, "", ""}, ExportCase{"FourBytes", hex_bytes("01000000"), true, "", ""},
        ExportCase{"ShortHeader", hex_bytes("01000000 0500"), true, "", ""},
        ExportCase{"Version2", header_bytes(2, 1) + kRecordA, false, "", ""},
        ExportCase{"Version16M", header_bytes(16777216, 1) + kRecordA, false, "", ""},
        ExportCase{"NegativeCount", header_bytes(1, 0xffffffff) + kRecordA, true, "", ""},
        ExportCase{"TwoAndAHalfOfThree", header_bytes(1, 3) + kRecordA + kRecordA + kRecordA.substr(0, 30), true,
                   "#-------------------------------\n#cheat 1/2\n#-------------------------------\nA\n1\n0x02\n010\n"
                   "#-------------------------------\n#cheat 2/2\n#-------------------------------\nA\n1\n0x02\n010\n",
                   "0001-1-2-A\n0001-1-2-A\n"},
        ExportCase{"HugeCount", header_bytes(1, 0x7fffffff) + kRecordA, true,
                   "#-------------------------------\n#cheat 1/1\n#-------------------------------\nA\n1\n0x02\n010\n",
                   "0001-1-2-A\n"}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.title); });

TEST(ExportEndToEnd, DirectoryPartAndOpeningUnderTheTypedName) {
  ScratchDirectory scratch;
  make_directory(scratch / "sub");
  write_file(scratch / "sub/game.cht", kTwoRecords);
  RunResult result = run_chtconv(scratch.path(), {"sub/game.cht"});
  EXPECT_EQ(result.out, kBanner + exported("sub/game.CHT", "sub/game", '1'));
  // The outputs land beside the input, not in the directory the program runs in. The outer
  // parentheses stop the macro from splitting the braced list at its commas.
  EXPECT_EQ(directory_entries(scratch / "sub"), (std::vector<std::string>{"game.cht", "game__1.txt", "game__1.wrk"}));
  EXPECT_NE(read_file(scratch / "sub/game__1.wrk").find("#cht=sub/game.CHT\r\n"), std::string::npos);
}

TEST(RoundTripEndToEnd, Ver0TextFormsImportBackIntoVer1) {
  const struct {
    const char* form;
    const char* expected;
  } cases[] = {{"ver0__0.wrk", "ver0_from_work_file.cht"}, {"ver0__0.txt", "ver0_from_text_list.cht"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // Both forms import to the same name, ver0__0.cht, so a shared directory would let the second
    // pass meet the result of the first.
    ScratchDirectory scratch;
    write_file(scratch / "ver0.cht", fixture("ver0.cht"));
    run_chtconv(scratch.path(), {"ver0.cht"});
    // Checks the exported text before it is imported, so a fault in the export is not mistaken for
    // one in the import.
    EXPECT_EQ(read_file(scratch / c.form), fixture(c.form));
    RunResult result = run_chtconv(scratch.path(), {c.form});
    EXPECT_EQ(result.status, 0);
    // The expected file differs by form, because a text list carries less than a work file.
    EXPECT_EQ(read_file(scratch / "ver0__0.cht"), fixture(c.expected));
  }
}

TEST(RoundTripEndToEnd, WorkFileGivesBackTheCheatFile) {
  ScratchDirectory scratch;
  write_file(scratch / "game.cht", kTwoRecords);
  RunResult exported_run = run_chtconv(scratch.path(), {"game.cht"});
  ASSERT_EQ(exported_run.out, kBanner + exported("game.CHT", "game", '1')) << exported_run.err;
  RunResult result = run_chtconv(scratch.path(), {"game__1.wrk"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】game__1.WRK -> game__1.cht\n"));
  EXPECT_EQ(read_file(scratch / "game__1.cht"), kTwoRecords);
}

TEST(RoundTripEndToEnd, TextListGivesBackAddressWidthValueAndName) {
  ScratchDirectory scratch;
  write_file(scratch / "game.cht", kTwoRecords);
  RunResult exported_run = run_chtconv(scratch.path(), {"game.cht"});
  ASSERT_EQ(exported_run.out, kBanner + exported("game.CHT", "game", '1')) << exported_run.err;
  RunResult imported_run = run_chtconv(scratch.path(), {"game__1.txt"});
  EXPECT_EQ(imported_run.out, kBanner + cp932(" 【txt2cht】game__1.TXT -> game__1.cht\n")) << imported_run.err;
  // A text list carries no flags: option 0 and hexadecimal display.
  EXPECT_EQ(read_file(scratch / "game__1.cht"), header_bytes(1, 2) + ver1_record_bytes("Lives", 2048, 9, 0, 1, 0) +
                                                    ver1_record_bytes("Money", 4096, 9999, 0, 1, 1));
}

TEST(RoundTripEndToEnd, ByteOrderMarkIsNoPartOfTheFirstLine) {
  // As an editor may save a text list or work file: its first address is
  // read, not taken for 0.
  ScratchDirectory scratch;
  write_file(scratch / "game.cht", kTwoRecords);
  run_chtconv(scratch.path(), {"game.cht"});
  // The byte order mark of UTF-8, three bytes put before otherwise unchanged exports.
  const std::string mark = "\xef\xbb\xbf";
  write_file(scratch / "marked__1.txt", mark + read_file(scratch / "game__1.txt"));
  write_file(scratch / "marked__1.wrk", mark + read_file(scratch / "game__1.wrk"));
  run_chtconv(scratch.path(), {"marked__1.txt"});
  EXPECT_EQ(read_file(scratch / "marked__1.cht"), header_bytes(1, 2) + ver1_record_bytes("Lives", 2048, 9, 0, 1, 0) +
                                                      ver1_record_bytes("Money", 4096, 9999, 0, 1, 1));
  // Both marked files share a stem and so the target marked__1.cht. The result of the text list
  // has to be checked before this run replaces it.
  run_chtconv(scratch.path(), {"marked__1.wrk"});
  EXPECT_EQ(read_file(scratch / "marked__1.cht"), kTwoRecords);
}

TEST(RoundTripEndToEnd, ExportOfAnImportIsTheSameText) {
  // Once names are trimmed and width codes fixed, export and import are
  // each other's inverse, through either text form.
  for (const char* form : {"wrk", "txt"}) {
    SCOPED_TRACE(form);
    ScratchDirectory scratch;
    write_file(scratch / "a.cht", read_file(kFixtures + "/ver1.cht"));
    run_chtconv(scratch.path(), {"a.cht"});
    // The subdirectory receives only the text form, so whatever is made in it can come from that
    // text alone and not from a.cht.
    make_directory(scratch / "b");
    write_file(scratch / ("b/a__1." + std::string(form)), read_file(scratch / ("a__1." + std::string(form))));
    run_chtconv(scratch / "b", {"a__1." + std::string(form)});
    // Exporting a__1.cht adds the suffix a second time, which gives a__1__1.
    run_chtconv(scratch / "b", {"a__1.cht"});
    std::string first = read_file(scratch / ("a__1." + std::string(form)));
    std::string second = read_file(scratch / ("b/a__1__1." + std::string(form)));
    if (std::string(form) == "wrk") {
      // A work file names the cheat file it came from, the one line that must differ. The 10
      // characters of "#cht=a.CHT" are exchanged for the second name; were they not found, replace
      // would throw. A text list has no such line.
      first.replace(first.find("#cht=a.CHT"), 10, "#cht=a__1.CHT");
    }
    EXPECT_EQ(second, first);
  }
}

TEST(BackupEndToEnd, SecondImportBacksUpTheFirst) {
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", crlf("#VER1\nA\n1\n0x01\n010\n"));
  RunResult first = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(first.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"));
  // Kept now because the second run writes over g.cht; the backup is compared with it afterwards.
  std::string first_output = read_file(scratch / "g.cht");
  write_file(scratch / "g.wrk", crlf("#VER1\nB\n2\n0x02\n010\n"));
  RunResult second = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(second.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), first_output);
  EXPECT_EQ(read_file(scratch / "g.cht"), header_bytes(1, 1) + ver1_record_bytes("B", 2, 2, 0, 1, 0));
}

TEST(BackupEndToEnd, ImportWhoseSourceCannotBeReadKeepsTargetAndBackup) {
  ScratchDirectory scratch;
  // A directory with the name of a text list: the pattern matches it, but it cannot be opened as a
  // file. Given as a plain argument, it would be reported as not existing.
  make_directory(scratch / "x.txt");
  write_file(scratch / "x.cht", kTwoRecords);
  RunResult result = run_chtconv(scratch.path(), {"*.txt"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【txt2cht】x.TXT -> x.cht\n"
                                        "　　※バックアップ作成 (x.cht -> x.cht.bak)\n"
                                        " 【読み込みエラー】ファイル [x.TXT] を開けません。\n"));
  // The backup is made before the source turns out to be unreadable, so both files hold the old
  // bytes. A target emptied before the source was opened would fail here.
  EXPECT_EQ(read_file(scratch / "x.cht"), kTwoRecords);
  EXPECT_EQ(read_file(scratch / "x.cht.bak"), kTwoRecords);
}

TEST(BackupEndToEnd, TargetWithDirectoryPart) {
  ScratchDirectory scratch;
  make_directory(scratch / "d");
  write_file(scratch / "d/g.txt", "1-1-1-A\n");
  // Not a valid cheat file, which shows that the backup copies bytes without reading them as
  // records.
  write_file(scratch / "d/g.cht", "old");
  RunResult result = run_chtconv(scratch.path(), {"d/g.txt"});
  EXPECT_EQ(result.out,
            kBanner + cp932(" 【txt2cht】d/g.TXT -> d/g.cht\n　　※バックアップ作成 (d/g.cht -> d/g.cht.bak)\n"));
  EXPECT_EQ(read_file(scratch / "d/g.cht.bak"), "old");
}

TEST(PatternEndToEnd, DirectoryHoldingAllThreeKinds) {
  ScratchDirectory scratch;
  write_file(scratch / "a.cht", kTwoRecords);
  // Address and value are hexadecimal: 7e0 and ff come back as 0x7e0 and 0xff in the record
  // expected below. The capitals in the extension do not hinder the match.
  write_file(scratch / "b.TXT", crlf("7e0-1-ff-Coin\n"));
  write_file(scratch / "c.wrk", crlf("#VER1\nA\n1\n0x01\n010\n"));
  write_file(scratch / "d.bin", "");
  RunResult result = run_chtconv(scratch.path(), {"*"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + exported("a.CHT", "a", '1') + cp932(" 【txt2cht】b.TXT -> b.cht\n") +
                            cp932(" 【wrk2cht】c.WRK -> c.cht\n"));
  EXPECT_EQ(read_file(scratch / "b.cht"), header_bytes(1, 1) + ver1_record_bytes("Coin", 0x7e0, 0xff, 0, 1, 0));
  EXPECT_EQ(read_file(scratch / "c.cht"), header_bytes(1, 1) + ver1_record_bytes("A", 1, 1, 0, 1, 0));
  // The walk does not take up files it has just made: importing a__1.txt would add a__1.cht, and
  // exporting b.cht would add b__1.wrk. The unknown d.bin is passed over. Capitals sort first, so
  // b.TXT stands before b.cht.
  EXPECT_EQ(directory_entries(scratch.path()),
            (std::vector<std::string>{"a.cht", "a__1.txt", "a__1.wrk", "b.TXT", "b.cht", "c.cht", "c.wrk", "d.bin"}));
}

}  // namespace

namespace {

TEST(WriteFailureEndToEnd, OutputNameTooLongForTheFileSystem) {
  // The input name takes 253 of the 255 bytes a name may have; its outputs
  // would need 256.  Each export says so, and nothing half-made remains.
  ScratchDirectory scratch;
  // 249 and the 4 of ".cht" make 253, which fits; 249 and the 7 of "__1.wrk" make 256, one too
  // many.
  std::string stem(249, 'n');
  write_file(scratch / (stem + ".cht"), kTwoRecords);
  RunResult result = run_chtconv(scratch.path(), {stem + ".cht"});
  // A failed write does not change the status, and the text list is still tried after the work
  // file has failed.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.out,
      kBanner + cp932(" 【cht2wrk1" + stem + ".CHT】 -> " + stem + "__1.wrk\n" + " 【書き込みエラー】ファイル [" +
                      stem + "__1.wrk] を書き込めませんでした。\n" + " 【cht2txt " + stem + ".CHT】 -> " + stem +
                      "__1.txt\n" + " 【書き込みエラー】ファイル [" + stem + "__1.txt] を書き込めませんでした。\n"));
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{stem + ".cht"});
}

}  // namespace
