#include <chtconv/text_list.h>

#include <gtest/gtest.h>

#include "formats/cheat_name.h"
#include "test_records.h"
#include "whole_records.h"

namespace {

using namespace chtconv;

TEST(TextListWidth, ByteCountsBothWays) {
  const std::pair<std::int8_t, int> writing[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {-1, 0}};
  for (auto [code, count] : writing) {
    EXPECT_EQ(width_code_to_byte_count(code), count) << int{code};
    EXPECT_EQ(byte_count_to_width_code(static_cast<std::uint32_t>(count)), code) << count;
  }
  const std::pair<std::uint32_t, std::int8_t> reading[] = {{6, 5}, {200, -57}, {260, 2}, {256, -1}, {257, 0}};
  for (auto [count, code] : reading)
    EXPECT_EQ(byte_count_to_width_code(count), code) << count;
}

struct LineCase {
  const char* title;
  CheatRecordV1 record;
  const char* line;
};

class Ver1LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(Ver1LineTest, FormatsTheLine) { EXPECT_EQ(format_text_line(GetParam().record), GetParam().line); }

INSTANTIATE_TEST_SUITE_P(
    Lines, Ver1LineTest,
    ::testing::Values(LineCase{"NameWithDashes", ver1_record("HP-MAX", 0x7e0, 5, 2), "07e0-4-0005-HP-MAX"},
                      LineCase{"ThreeBytes", ver1_record("A", 0x7e0, 0x1234, 3), "07e0-3-001234-A"},
                      LineCase{"TwoBytesNoFill", ver1_record("A", 0x7e0, 0x1234, 1), "07e0-2-1234-A"},
                      LineCase{"OneByteFiveIsOneDigit", ver1_record("A", 1, 5, 0), "0001-1-5-A"},
                      LineCase{"TwoBytesFive", ver1_record("A", 1, 5, 1), "0001-2-05-A"},
                      LineCase{"WidthMinusOne", ver1_record("A", 1, 0, -1), "0001-0-0-A"},
                      LineCase{"WidthFour", ver1_record("A", 1, 5, 4), "0001-5-00000005-A"},
                      LineCase{"NegativeAddressAndValue", ver1_record("A", -1, -1, 2), "ffffffff-4-ffffffff-A"},
                      LineCase{"LongAddress", ver1_record("A", 0x123456, 0, 0), "123456-1-0-A"},
                      LineCase{"EmptyName", ver1_record("", 0x10, 1, 0), "0010-1-1-"},
                      LineCase{"OneFinalLineFeedLeftOut", ver1_record("A\n\n", 0x10, 1, 0), "0010-1-1-A\n"},
                      LineCase{"InnerLineFeedStays", ver1_record("A\nB", 0x10, 1, 0), "0010-1-1-A\nB"},
                      LineCase{"FullName", ver1_record(std::string(34, 'n'), 0, 0, 0),
                               "0000-1-0-nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.title); });

TEST(Ver0Line, FormatsTheLine) {
  EXPECT_EQ(format_text_line(ver0_record("ABC", 0x7e0, 0x80)), "07e0-1-80-ABC");
  EXPECT_EQ(format_text_line(ver0_record("X", 0x7e0, 0xff)), "07e0-1-ff-X");
  EXPECT_EQ(format_text_line(ver0_record("X", 0x7e0, 0x05)), "07e0-1-05-X");
  EXPECT_EQ(format_text_line(ver0_record("ABCDEFGHIJKLMNOP", 0, 0)), "0000-1-00-ABCDEFGHIJKLMNOP");
}

TEST(TextListGrammar, SkippedLines) {
  for (std::string_view line : {"", "\n", "\r\n", "#x-1-2-3\n", ";x\n", "\r"})
    EXPECT_TRUE(read_text_list_text(line).records.empty()) << line;
  for (std::string_view line : {" 7e0-1-ff-A\n", "\t1\n", "nodash\n", "   \n", "-\n"})
    EXPECT_EQ(read_text_list_text(line).records.size(), 1u) << line;
}

// A comment line of every length around the piece limit and far beyond
// it, fed whole and a byte at a time, before and after a record line: no
// record of its own, no finding, and the lines after it counted right.
TEST(TextListGrammar, CommentLineIsSkippedWholeHoweverLong) {
  for (char mark : {'#', ';'}) {
    for (std::size_t length : {1, 2, 510, 511, 512, 513, 1021, 1022, 1023, 1024, 1534, 4096, 70000}) {
      for (std::string_view end : {"\n", "\r\n"}) {
        std::string comment = mark + std::string(length - 1, mark == '#' ? '-' : '1');
        std::string text = "7e0-1-ff-A\n" + comment + std::string(end) + "7e1-1-ff-" + std::string(35, 'n') + "\n";
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
          SCOPED_TRACE(std::string(1, mark) + " of " + std::to_string(length) + " bytes, chunks of " +
                       std::to_string(chunk));
          TextRead read = read_text_list_text(text, chunk);
          ASSERT_EQ(read.records.size(), 2u);
          EXPECT_EQ(read.records[1].address, 0x7e1);
          EXPECT_EQ(read.findings, (std::vector<Finding>{{FindingKind::kNameCut, 3}}));
        }
      }
    }
  }
}

struct ParseCase {
  const char* title;
  std::string line;
  std::int32_t address;
  std::int8_t width_code;
  std::int32_t value;
  std::string name;
};

class TextLineParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextLineParseTest, GivesTheRecord) {
  const ParseCase& c = GetParam();
  std::vector<CheatRecordV1> records = read_text_list_text(c.line).records;
  ASSERT_EQ(records.size(), 1u);
  const CheatRecordV1& record = records[0];
  EXPECT_EQ(record.address, c.address);
  EXPECT_EQ(record.width_code, c.width_code);
  EXPECT_EQ(record.value, c.value);
  EXPECT_EQ(std::string(name_in_field(record.name)), c.name);
  EXPECT_EQ(record.option, 0);
  EXPECT_EQ(record.hex_view, 1);
  EXPECT_EQ(record.reserved_end, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextLineParseTest,
    ::testing::Values(ParseCase{"Plain", "7e0-1-ff-Coin\n", 0x7e0, 0, 0xff, "Coin"},
                      ParseCase{"FourBytes", "7e0-4-ffff-A\n", 0x7e0, 2, 0xffff, "A"},
                      ParseCase{"ThreeBytes", "7e0-3-ffff-A\n", 0x7e0, 3, 0xffff, "A"},
                      ParseCase{"TwoBytes", "7e0-2-ffff-A\n", 0x7e0, 1, 0xffff, "A"},
                      ParseCase{"AddressOnly", "7e0\n", 0x7e0, 0, 0, ""},
                      ParseCase{"EmptyByteCount", "7e0-\n", 0x7e0, -1, 0, ""},
                      ParseCase{"EmptyByteCountNoFill", "7e0--ff-A\n", 0x7e0, -1, 0xff, "A"},
                      ParseCase{"NameKeepsDashes", "7e0-2-12-HP-MAX\n", 0x7e0, 1, 0x12, "HP-MAX"},
                      ParseCase{"LastLineWithoutLineFeed", "7e0-1-ff-Coin", 0x7e0, 0, 0xff, "Coin"},
                      ParseCase{"EmptyNameWithoutLineFeed", "7e0-1-ff-", 0x7e0, 0, 0xff, ""},
                      ParseCase{"NameCutAfter34", "1-1-1-" + std::string(40, 'n') + "\n", 1, 0, 1,
                                std::string(34, 'n')},
                      ParseCase{"BlankValueOneByteNotFilled", "7e0-1- ff-A\n", 0x7e0, 0, 0xff, "A"},
                      ParseCase{"BlankValueTwoBytesFilledToZero", "7e0-2- ff-A\n", 0x7e0, 1, 0, "A"},
                      ParseCase{"PrefixMadeByFill", "7e0-2-x1f-A\n", 0x7e0, 1, 0x1f, "A"},
                      ParseCase{"LineFeedCountsInLastValueField", "7e0-2-x1\n", 0x7e0, 1, 1, ""},
                      ParseCase{"LeadingBlank", " 7e0-1-ff-A\n", 0x7e0, 0, 0xff, "A"},
                      ParseCase{"CarriageReturnStaysInName", "7e0-1-ff-A \r\r\n", 0x7e0, 0, 0xff, "A \r"},
                      ParseCase{"NoDigitsKeepDefaults", "zz-q-zz-N\n", 0, -1, 0, "N"},
                      ParseCase{"ByteCountModulo256", "1-260-5-A\n", 1, 2, 5, "A"},
                      ParseCase{"ValueModulo2To32", "1-4-123456789-A\n", 1, 2, 0x23456789, "A"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.title); });

TEST(TextListRoundTrip, ExportedLineReadsBack) {
  CheatRecordV1 record = ver1_record("HP-MAX", 0x7e0, 5, 2);
  EXPECT_EQ(read_text_list_text(format_text_line(record) + "\n").records, std::vector{record});
}

}  // namespace

namespace {

struct FindingCase {
  const char* title;
  std::string text;
  std::vector<Finding> findings;
};

class TextListFindingTest : public ::testing::TestWithParam<FindingCase> {};

TEST_P(TextListFindingTest, NamesTheLine) {
  EXPECT_EQ(read_text_list_text(GetParam().text).findings, GetParam().findings);
  EXPECT_EQ(read_text_list_text(GetParam().text, 1).findings, GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TextListFindingTest,
    ::testing::Values(
        FindingCase{"AsExported", "07e0-1-ff-A\r\n1234-4-ffffffff-B\r\n0000-3-ffffff-\r\nabcd-2-00-C", {}},
        FindingCase{"CommentsAndEmptyLines", "# x-y\n;\n\n\r\n07e0-1-ff-A\n", {}},
        FindingCase{"ThreeFields", "7e0-1-ff\n", {{FindingKind::kMissingFields, 1}}},
        FindingCase{"AddressOnly", "#\n7e0\n", {{FindingKind::kMissingFields, 2}}},
        FindingCase{"AddressNoNumber", "zz-1-ff-A\n", {{FindingKind::kNoNumber, 1}}},
        FindingCase{"AddressThenText", "7g0-1-ff-A\n", {{FindingKind::kTextAfterNumber, 1}}},
        FindingCase{"ByteCountFive", "7e0-5-ff-A\n", {{FindingKind::kByteCountOutOfRange, 1}}},
        FindingCase{"ByteCountZero", "7e0-0-ff-A\n", {{FindingKind::kByteCountOutOfRange, 1}}},
        FindingCase{"ByteCountNoNumber", "7e0-x-ff-A\n", {{FindingKind::kNoNumber, 1}}},
        FindingCase{"ByteCountEmpty", "7e0--ff-A\n", {{FindingKind::kNoNumber, 1}}},
        FindingCase{"ByteCountThenText", "7e0-1x-ff-A\n", {{FindingKind::kTextAfterNumber, 1}}},
        FindingCase{"ValueWiderThanOneByte", "7e0-1-1ff-A\n", {{FindingKind::kValueTooWide, 1}}},
        FindingCase{"ValueWiderThanThreeBytes", "7e0-3-1000000-A\n", {{FindingKind::kValueTooWide, 1}}},
        FindingCase{"ValueBeyond32Bits", "7e0-4-123456789-A\n", {{FindingKind::kValueTooWide, 1}}},
        FindingCase{"ValueThenText", "7e0-1-fg-A\n", {{FindingKind::kTextAfterNumber, 1}}},
        FindingCase{"EmptyValue", "7e0-1--A\n", {{FindingKind::kNoNumber, 1}}},
        FindingCase{"NameOf34Bytes", "7e0-1-ff-" + std::string(34, 'n') + "\r\n", {}},
        FindingCase{"NameOf35Bytes", "\n7e0-1-ff-" + std::string(35, 'n') + "\n", {{FindingKind::kNameCut, 2}}},
        // A comment is one line however long: nothing of it is read.
        FindingCase{"LongCommentLine", "#" + std::string(519, 'z') + "\n", {}},
        FindingCase{"LongSemicolonCommentLine",
                    ";" + std::string(1100, 'z') + "\r\n7e0-1-ff-" + std::string(35, 'n'),
                    {{FindingKind::kNameCut, 2}}},
        // A long record line: said once for a line of three pieces, each a
        // record, and again for the next long line.
        FindingCase{"TwoLongLines",
                    "7-1-1-" + std::string(1100, 'z') + "\n7-1-1-" + std::string(519, 'z') + "\n",
                    {{FindingKind::kLineTooLong, 1},
                     {FindingKind::kNameCut, 1},
                     {FindingKind::kMissingFields, 1},
                     {FindingKind::kNoNumber, 1},
                     {FindingKind::kMissingFields, 1},
                     {FindingKind::kNoNumber, 1},
                     {FindingKind::kLineTooLong, 2},
                     {FindingKind::kNameCut, 2},
                     {FindingKind::kMissingFields, 2},
                     {FindingKind::kNoNumber, 2}}},
        // The rest of a long record line that begins as a comment is one
        // piece skipped, not the rest of its line.
        FindingCase{"LongRecordLineWhoseRestBeginsAsAComment",
                    "7-1-1-" + std::string(505, 'n') + "#" + std::string(600, 'z') + "\n",
                    {{FindingKind::kLineTooLong, 1},
                     {FindingKind::kNameCut, 1},
                     {FindingKind::kMissingFields, 1},
                     {FindingKind::kNoNumber, 1}}},
        // UTF-8 where the game reads CP932; a name that is both is CP932.
        FindingCase{"NameInUtf8",
                    "7e0-1-ff-OK\n7e0-1-ff-\xe7\x84\xa1\xe9\x99\x90\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x95\n",
                    {{FindingKind::kNameUtf8, 2}}},
        FindingCase{"NameInCp932", "7e0-1-ff-\x96\xb3\x8c\xc0\x83\x89\x83\x43\x83\x74\xb1\xb2\n", {}},
        FindingCase{"NameInCp932AndUtf8Alike", "7e0-1-ff-\xc3\xa9\n", {}},
        FindingCase{"LineOf510BytesIsNotLong", "#" + std::string(509, 'c') + "\r\n", {}},
        // Said alone: what reading it as bytes gives follows from it.
        FindingCase{"Utf16", "\xff\xfe", {{FindingKind::kUtf16, 1}}},
        FindingCase{"Utf16OfThreeLines",
                    std::string("\xff\xfe"
                                "1\0-\0x\0\r\0\n\0#\0\r\0\n\0z\0\r\0\n\0",
                                24),
                    {{FindingKind::kUtf16, 1}}}),
    [](const ::testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.title); });

TEST(TextListReader, ByteOrderMarkIsNoPartOfTheFirstAddress) {
  TextRead read = read_text_list_text(
      "\xef\xbb\xbf"
      "7e0-1-ff-A\n");
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].address, 0x7e0);
  EXPECT_TRUE(read.findings.empty());
}

}  // namespace
