// The warnings about a broken source, seen from the command line: the real
// program imports a work file or a text list with a fault of each kind and
// says on standard error where, while its console lines, its cheat file and
// its status are those of a source without warnings.

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/name_encoding.h"
#include "languages.h"
#include "test_support.h"
#include "whole_records.h"

namespace {

// What each warning says.
const Said kUtf16{"UTF-16 で書かれています。そのままバイトとして読んだため、中身は正しく読めていません。",
                  "Written in UTF-16. It was read as bytes as they are, so its content was not read correctly."};
const Said kLineTooLong{"行が長すぎます。途中で区切り、残りを次の行として読みました。",
                        "The line is too long. It was cut, and the rest read as the next line."};
const Said kNoNumber{"数値がありません。0 として読みました。", "There is no number. It was read as 0."};
const Said kTextAfterNumber{"数値の後に余分な文字があります。数値だけを読み、残りは無視しました。",
                            "There is more text after the number. Only the number was read; the rest was ignored."};
const Said kNumberTooLarge{"数値が 32 ビットに収まりません。下位 32 ビットだけを読みました。",
                           "The number does not fit in 32 bits. Only its low 32 bits were read."};
const Said kNameCut{"名前が 34 バイトを超えています。34 バイトで切りました。",
                    "The name is longer than 34 bytes. It was cut at 34 bytes."};
const Said kFlagsNotThree{"フラグの行が 3 文字ではありません。行の先頭 3 バイトをフラグとして読みました。",
                          "The flags line is not 3 characters. Its first 3 bytes were read as the flags."};
const Said kFlagsNotDigits{"フラグに数字でない文字があります。その文字コードから '0' を引いた値として読みました。",
                           "A flag is not a digit. It was read as its character code less '0'."};
const Said kLeftOver{"フラグの行がないまま終わっています。この行からの項目はチートになりませんでした。",
                     "The file ends without a flags line. The fields from this line on made no cheat."};
const Said kZeroByte{"行にゼロのバイトがあります。ゼロのバイトのある行は、その手前までを読みました。",
                     "The line holds a zero byte. It was read up to that byte."};
const Said kShifted{
    "名前・アドレス・値・フラグの 4 行がそろっていません。ここから行がずれたまま読みました。",
    "The 4 lines of name, address, value and flags are out of step. From here on they were read shifted."};
const Said kMissingFields{
    "「-」で区切られた 4 つの項目がそろっていません。ない項目はバイト数 1、値 0、名前なしとして読みました。",
    "The 4 fields separated by '-' are not all there. Missing fields were read as byte count 1, value 0 and no name."};
const Said kCountOutOfRange{"バイト数が 1 から 4 ではありません。幅はその数を 256 で割った余りから決めました。",
                            "The byte count is not 1 to 4. The width was taken from the count modulo 256."};
const Said kValueTooWide{
    "値がバイト数の幅に収まりません。幅に切り詰めずに取り込みました。",
    "The value does not fit in the width of its byte count. It was taken in without being cut to the width."};
const Said kNameUtf8{
    "名前が UTF-8 で書かれています。ゲームは CP932 (Shift-JIS) で読むため文字化けしますが、そのまま取り込みました。"
    "ファイルを CP932 で保存し直してください (Vim なら :set fenc=cp932 の後に :w)。",
    "The name is written in UTF-8. The game reads CP932 (Shift-JIS) and shows it garbled; it was taken in as it is. "
    "Save the file again as CP932 (in Vim, :set fenc=cp932 and then :w)."};
const Said kAddressInHexadecimal{
    "アドレスに 16 進数の「0x」があります。アドレスは 10 進数で書くため、0 として読みました。",
    "The address holds a hexadecimal \"0x\". Addresses are written in decimal, so it was read as 0."};

// 無限ライフ ("infinite lives") as a UTF-8 editor saves it, and as CP932.
const std::string kUtf8Name = "\xe7\x84\xa1\xe9\x99\x90\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x95";
const std::string kCp932Name = "\x96\xb3\x8c\xc0\x83\x89\x83\x43\x83\x74";
// A name of every range of CP932 lead bytes, half-width katakana and the
// user-defined rows included, which is CP932 whatever else it may be.
const std::string kCp932EveryRange = "\x81\x40\x9f\xfc\xe0\x40\xea\xa4\xed\x40\xee\xfc\xf0\x40\xfc\x4b\xb1\xc3\xa9";

// The text as Notepad saves it as "Unicode": UTF-16, little-endian, after
// its byte order mark.
std::string utf16(const std::string& ascii) {
  std::string bytes = "\xff\xfe";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The work file of the three cheats of the shipped example.
const std::string kExampleWork =
    "#VER1\n#cht=game.CHT\n#-------------------------------\n#cheat 1/3\n"
    "#-------------------------------\nLives\n2048\n0x09\n010\n"
    "#-------------------------------\n#cheat 2/3\n#-------------------------------\n"
    "Money\n4096\n9999\n001\n#-------------------------------\n#cheat 3/3\n"
    "#-------------------------------\nHP-MAX\n2016\n0x03e7\n011\n"
    "#-------------------------------\n#EOF\n";

const std::string kSeparator = "#-------------------------------\n";

// A work file of one block whose field lines are those given; the head
// takes lines 1 to 5, so the name line is line 6.
std::string work_file(const std::vector<std::string>& field_lines) {
  std::string text = "#VER1\n#cht=b.CHT\n" + kSeparator + "#cheat 1/1\n" + kSeparator;
  for (const std::string& line : field_lines)
    text += line + "\n";
  return crlf(text + kSeparator + "#EOF\n");
}

struct Warned {
  std::uint64_t line;
  Said text;
};

struct WarningCase {
  const char* title;
  bool work;  // a work file, or a text list
  std::string source;
  std::vector<Warned> warnings;
  std::string cheat_file;
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.title; }

// As the name was typed, its folder and the case of its extension kept.
const std::string kWorkName = "d/Broken.Wrk";
const std::string kListName = "Broken.tXt";

class WarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningTest, NamesTheLineOnStandardErrorAndChangesNothing) {
  const WarningCase& c = GetParam();
  const Said progress =
      c.work ? Said{" 【wrk2cht】d/Broken.WRK -> d/Broken.cht\n", " [wrk2cht]d/Broken.WRK -> d/Broken.cht\n"}
             : Said{" 【txt2cht】Broken.TXT -> Broken.cht\n", " [txt2cht]Broken.TXT -> Broken.cht\n"};
  for (const TestLanguage& language : kLanguages) {
    SCOPED_TRACE(language.title);
    ScratchDirectory scratch;
    make_directory(scratch / "d");
    const std::string& name = c.work ? kWorkName : kListName;
    write_file(scratch / name, c.source);
    RunResult result = run_chtconv_in_locale(scratch.path(), {name}, language.settings);
    std::string expected_err;
    for (const Warned& warned : c.warnings)
      expected_err += name + ":" + std::to_string(warned.line) + ": " + in(language, warned.text) + "\n";
    EXPECT_EQ(result.err, expected_err);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + in(language, progress));
    EXPECT_EQ(read_file(scratch / (c.work ? "d/Broken.cht" : "Broken.cht")), c.cheat_file);
    const std::vector<std::string> work_tree = {"d", "d/Broken.Wrk", "d/Broken.cht"};
    const std::vector<std::string> list_tree = {"Broken.cht", "Broken.tXt", "d"};
    EXPECT_EQ(tree_entries(scratch.path()), c.work ? work_tree : list_tree);
  }
}

std::string one_record(std::string_view name, std::uint32_t address, std::uint32_t value, int option, int hex_view,
                       int width_code) {
  return header_bytes(1, 1) + ver1_record_bytes(name, address, value, option, hex_view, width_code);
}

const std::string kName35(35, 'n');
const std::string kName34(34, 'n');

INSTANTIATE_TEST_SUITE_P(
    WorkFiles, WarningTest,
    ::testing::Values(
        WarningCase{"AddressNotANumber",
                    true,
                    work_file({"n", "abc", "0x01", "010"}),
                    {{7, kNoNumber}},
                    one_record("n", 0, 1, 0, 1, 0)},
        WarningCase{"ValueWithTextAfterIt",
                    true,
                    work_file({"n", "1", "0x01zz", "010"}),
                    {{8, kTextAfterNumber}},
                    one_record("n", 1, 1, 0, 1, 0)},
        WarningCase{"AddressBeyond32Bits",
                    true,
                    work_file({"n", "4294967297", "0x01", "010"}),
                    {{7, kNumberTooLarge}},
                    one_record("n", 1, 1, 0, 1, 0)},
        // The third flag is the line feed, less '0'.
        WarningCase{"FlagsOfTwoCharacters",
                    true,
                    work_file({"n", "1", "0x01", "01"}),
                    {{9, kFlagsNotThree}},
                    one_record("n", 1, 1, 0, 1, '\n' - '0')},
        WarningCase{"FlagsNotDigits",
                    true,
                    work_file({"n", "1", "0x01", "01a"}),
                    {{9, kFlagsNotDigits}},
                    one_record("n", 1, 1, 0, 1, 'a' - '0')},
        WarningCase{"NameOf35Bytes",
                    true,
                    work_file({kName35, "1", "0x01", "010"}),
                    {{6, kNameCut}},
                    one_record(kName34, 1, 1, 0, 1, 0)},
        // The last byte of the name line is one field line more: the address
        // (no number, unsaid: the long line says it), and so on shifted.
        WarningCase{"NameLineOf80Bytes",
                    true,
                    work_file({std::string(80, 'n'), "1", "0x01", "010"}),
                    {{6, kLineTooLong}, {6, kNameCut}, {9, kLeftOver}},
                    one_record(kName34, 0, 1, 0, 'x' - '0', 0)},
        WarningCase{"EndsWithoutFlags",
                    true,
                    crlf("#VER1\n#cht=b.CHT\n" + kSeparator + "#cheat 1/1\n" + kSeparator + "n\n1\n"),
                    {{6, kLeftOver}},
                    header_bytes(1, 0)},
        // One field line too many, then one too few: in step again.
        WarningCase{"BlockOfFiveFieldLines",
                    true,
                    crlf("#VER1\n#cht=b.CHT\n" + kSeparator + "#cheat 1/2\n" + kSeparator + "a\n1\n0x01\n010\nextra\n" +
                         kSeparator + "#cheat 2/2\n" + kSeparator + "2\n0x02\n010\n" + kSeparator + "#EOF\n"),
                    {{6, kShifted}},
                    header_bytes(1, 2) + ver1_record_bytes("a", 1, 1, 0, 1, 0) +
                        ver1_record_bytes("extra", 2, 2, 0, 1, 0)},
        WarningCase{"ZeroByteInALine",
                    true,
                    work_file({"n", std::string("1\0zz", 4), "0x01", "010"}),
                    {{7, kZeroByte}},
                    one_record("n", 1, 1, 0, 1, 0)},
        WarningCase{"Utf16",
                    true,
                    std::string("\xff\xfe#\0V\0E\0R\0"
                                "1\0",
                                12),
                    {{1, kUtf16}},
                    header_bytes(1, 0)},
        // Notepad's "Unicode": said once, and nothing of what
        // reading it as bytes gives.
        WarningCase{"Utf16OfThreeCheats",
                    true,
                    utf16(crlf(kExampleWork)),
                    {{1, kUtf16}},
                    // The flags of a line seen up to its zero byte: a zero byte
                    // and the first character of the line after, less '0'.
                    header_bytes(1, 6) + ver1_record_bytes("", 0, 0, -48, '#' - '0', -48) +
                        ver1_record_bytes("", 0, 0, -48, 0, -48) + ver1_record_bytes("", 0, 0, -48, 'M' - '0', -48) +
                        ver1_record_bytes("", 0, 0, -48, '#' - '0', -48) + ver1_record_bytes("", 0, 0, -48, 2, -48) +
                        ver1_record_bytes("", 0, 0, -48, '#' - '0', -48)},
        WarningCase{"AddressInHexadecimal",
                    true,
                    work_file({"n", "0x800", "0x01", "010"}),
                    {{7, kAddressInHexadecimal}},
                    one_record("n", 0, 1, 0, 1, 0)},
        WarningCase{"NameInUtf8",
                    true,
                    work_file({kUtf8Name, "1", "0x01", "010"}),
                    {{6, kNameUtf8}},
                    one_record(kUtf8Name, 1, 1, 0, 1, 0)},
        WarningCase{"NameInCp932",
                    true,
                    work_file({kCp932Name, "1", "0x01", "010"}),
                    {},
                    one_record(kCp932Name, 1, 1, 0, 1, 0)},
        WarningCase{"NameOfEveryCp932Range",
                    true,
                    work_file({kCp932EveryRange, "1", "0x01", "010"}),
                    {},
                    one_record(kCp932EveryRange, 1, 1, 0, 1, 0)},
        // A comment of any length is one line: the lines after
        // it keep their numbers.
        WarningCase{"LongCommentLine",
                    true,
                    crlf("#VER1\n#cht=" + std::string(4000, 'c') + "\n" + kSeparator + "#cheat 1/1\n" + kSeparator +
                         "n\nx\n0x01\n010\n" + kSeparator + "#EOF\n"),
                    {{7, kNoNumber}},
                    one_record("n", 0, 1, 0, 1, 0)}),
    [](const auto& info) { return std::string(info.param.title); });

INSTANTIATE_TEST_SUITE_P(
    TextLists, WarningTest,
    ::testing::Values(
        WarningCase{"FieldsMissing", false, crlf("12-1\n"), {{1, kMissingFields}}, one_record("", 0x12, 0, 0, 1, 0)},
        WarningCase{"AddressNotANumberOnLine3",
                    false,
                    crlf("# a comment\n7e0-1-ff-ok\nzz-1-ff-n\n"),
                    {{3, kNoNumber}},
                    header_bytes(1, 2) + ver1_record_bytes("ok", 0x7e0, 0xff, 0, 1, 0) +
                        ver1_record_bytes("n", 0, 0xff, 0, 1, 0)},
        WarningCase{"CountWithTextAfterIt",
                    false,
                    crlf("12-1x-ff-n\n"),
                    {{1, kTextAfterNumber}},
                    one_record("n", 0x12, 0xff, 0, 1, 0)},
        WarningCase{
            "CountOfFive", false, crlf("12-5-ff-n\n"), {{1, kCountOutOfRange}}, one_record("n", 0x12, 0xff, 0, 1, 4)},
        WarningCase{"ValueWiderThanItsCount",
                    false,
                    crlf("12-1-1ff-n\n"),
                    {{1, kValueTooWide}},
                    one_record("n", 0x12, 0x1ff, 0, 1, 0)},
        // Its first 511 bytes are one record, the rest another.
        WarningCase{"LineOf522Bytes",
                    false,
                    crlf("12-1-ff-" + std::string(503, 'n') + "34-2-0001-m\n"),
                    {{1, kLineTooLong}, {1, kNameCut}},
                    header_bytes(1, 2) + ver1_record_bytes(kName34, 0x12, 0xff, 0, 1, 0) +
                        ver1_record_bytes("m", 0x34, 1, 0, 1, 1)},
        WarningCase{"NameOf35Bytes",
                    false,
                    crlf("12-1-ff-" + kName35 + "\n"),
                    {{1, kNameCut}},
                    one_record(kName34, 0x12, 0xff, 0, 1, 0)},
        WarningCase{"Utf16", false, "\xfe\xff", {{1, kUtf16}}, one_record("", 0, 0, 0, 1, 0)},
        WarningCase{"Utf16OfThreeCheats",
                    false,
                    utf16(crlf("0800-1-09-Lives\n1000-4-0000270f-Money\n07e0-2-03e7-HP-MAX\n")),
                    {{1, kUtf16}},
                    // Only the first line is seen as more than nothing.
                    one_record("", 0, 0, 0, 1, 0)},
        WarningCase{"NameInUtf8",
                    false,
                    crlf("7e0-1-ff-ok\n7e0-1-ff-" + kUtf8Name + "\n"),
                    {{2, kNameUtf8}},
                    header_bytes(1, 2) + ver1_record_bytes("ok", 0x7e0, 0xff, 0, 1, 0) +
                        ver1_record_bytes(kUtf8Name, 0x7e0, 0xff, 0, 1, 0)},
        WarningCase{"NameOfEveryCp932Range",
                    false,
                    crlf("7e0-1-ff-" + kCp932EveryRange + "\n"),
                    {},
                    one_record(kCp932EveryRange, 0x7e0, 0xff, 0, 1, 0)},
        WarningCase{"LongCommentLines",
                    false,
                    crlf("#" + std::string(3000, '#') + "\n;" + std::string(600, '-') + "\nzz-1-ff-n\n"),
                    {{3, kNoNumber}},
                    one_record("n", 0, 0xff, 0, 1, 0)}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(WarningsEndToEnd, OnlyTheFirstHundredAreSaid) {
  ScratchDirectory scratch;
  std::string list;
  for (int i = 0; i < 150; ++i)
    list += "zz-1-ff-n\n";
  write_file(scratch / "many.txt", crlf(list));
  const Said left_out{"警告が多いため、この行からの 50 件は省きました。",
                      "Too many warnings: the 50 from this line on were left out."};
  for (const TestLanguage& language : kLanguages) {
    SCOPED_TRACE(language.title);
    RunResult result = run_chtconv_in_locale(scratch.path(), {"many.txt"}, language.settings);
    std::string expected;
    for (int line = 1; line <= 100; ++line)
      expected += "many.txt:" + std::to_string(line) + ": " + in(language, kNoNumber) + "\n";
    expected += "many.txt:101: " + in(language, left_out) + "\n";
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(result.status, 0);
  }
}

// A name as a person keeps it: no zero byte, no CR or LF, no blank at its
// end, not beginning with '#', which makes a work file's line a comment,
// and not a name the import takes for UTF-8, which it warns of.
std::string random_name(std::mt19937& random, std::size_t most) {
  std::string name;
  do {
    name.assign(std::uniform_int_distribution<std::size_t>(0, most)(random), '\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = 0;
      do {
        c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
      } while (c == '\r' || c == '\n' || (i == 0 && c == '#') || (i + 1 == name.size() && c == ' '));
      name[i] = c;
    }
  } while (chtconv::is_utf8_name(name));
  return name;
}

std::string le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// Usual values: option and hex display 0 or 1, a width code of 0 to 3 with
// a value that fits its width.
std::string random_cheat_file(std::mt19937& random, bool ver1) {
  int count = std::uniform_int_distribution<int>(0, 30)(random);
  std::string bytes = header_bytes(ver1 ? 1 : 0, static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    auto address = static_cast<std::uint32_t>(random());
    auto value = static_cast<std::uint32_t>(random());
    int option = static_cast<int>(random() % 2);
    int hex_view = static_cast<int>(random() % 2);
    if (!ver1) {
      std::string name = random_name(random, kNameSizeV0);
      name.resize(kNameSizeV0, '\0');
      bytes += name + le32(address) + static_cast<char>(value & 0xff) + static_cast<char>(option) +
               static_cast<char>(hex_view) + '\0';
      continue;
    }
    int width_code = static_cast<int>(random() % 4);
    int byte_count = width_code == 2 ? 4 : width_code == 3 ? 3 : width_code + 1;
    if (byte_count < 4)
      value &= (1U << (8 * byte_count)) - 1;
    bytes += ver1_record_bytes(random_name(random, kNameSizeV1), address, value, option, hex_view, width_code);
  }
  return bytes;
}

TEST(WarningsEndToEnd, WhatTheExportWroteImportsWithoutWarning) {
  std::mt19937 random(2412);
  ScratchDirectory scratch;
  for (int i = 0; i < 24; ++i) {
    std::string name = std::to_string(i);
    name += ".cht";
    write_file(scratch / name, random_cheat_file(random, i % 3 != 0));
  }
  for (const char* pattern : {"*.cht", "*.wrk", "*.txt"}) {
    SCOPED_TRACE(pattern);
    RunResult result = run_chtconv(scratch.path(), {pattern});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out, kBanner);
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
