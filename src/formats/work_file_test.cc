#include <chtconv/work_file.h>

#include <vector>

#include <gtest/gtest.h>

#include "formats/cheat_name.h"
#include "formats/record_rendering.h"
#include "formats/text_form_parts.h"
#include "test_records.h"
#include "test_support.h"
#include "whole_records.h"

namespace {

using namespace chtconv;

// Rendered as block 1 of 1, so that the first three lines equal kBlockHead whatever the record is
// and a case needs to spell out its field lines only.
std::string block_of(const CheatRecordV1& record) {
  std::string out;
  append_work_block(out, record, 1, 1);
  return out;
}

// The VER0 overload picks the other renderer, which has no width code to write: its third flag is
// a fixed 0 and its hexadecimal values show at least two digits.
std::string block_of(const CheatRecordV0& record) {
  std::string out;
  append_work_block(out, record, 1, 1);
  return out;
}

// Compared byte for byte, so the index must stay 1/1 in step with the arguments block_of passes.
const std::string kBlockHead =
    "#-------------------------------\n"
    "#cheat 1/1\n"
    "#-------------------------------\n";

// Joins the pieces in file order, with one record in each form: 9 with hex_view 1 and width code 0
// gives 0x09 and flags 010, while 9999 with hex_view 0 stays decimal and gives flags 001.
TEST(WorkFileRendering, TwoRecordExample) {
  std::string file = work_file_head(1, "game.CHT");
  append_work_block(file, ver1_record("Lives", 2048, 9, 0, 1), 1, 2);
  append_work_block(file, ver1_record("Money", 4096, 9999, 1, 0), 2, 2);
  file += work_file_tail();
  EXPECT_EQ(file, kExampleWorkFile);
}

// The tail brings its own separator, so a file without records still closes with one, and no index
// line appears.
TEST(WorkFileRendering, NoRecordsGivesFourLines) {
  EXPECT_EQ(work_file_head(0, "a.CHT") + work_file_tail(),
            "#VER0\n#cht=a.CHT\n#-------------------------------\n#EOF\n");
}

// The block is rendered while the table is built; the test body only puts the expected head in
// front of field_lines and compares.
struct BlockCase {
  const char* title;
  std::string block;
  std::string field_lines;
};

class WorkBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(WorkBlockTest, RendersTheFieldLines) { EXPECT_EQ(GetParam().block, kBlockHead + GetParam().field_lines); }

// Only a hex_view of exactly 1 selects hexadecimal, so 2 prints 200 in decimal yet still puts a 2
// in the flags. Width codes give a minimum of digits, not a cut: 4660 with code 0 asks for two
// digits and shows all four of 0x1234. A width code of -1 is written as it is, which makes the
// flags line four characters, 01-1. Of the name N, CR, LF just the line feed goes; the CR stays in
// the name line.
INSTANTIATE_TEST_SUITE_P(
    Blocks, WorkBlockTest,
    ::testing::Values(
        BlockCase{"Ver0Hex", block_of(ver0_record("N", 7, 200, 1)), "N\n7\n0xc8\n010\n"},
        BlockCase{"Ver0Decimal", block_of(ver0_record("N", 7, 200, 0)), "N\n7\n200\n000\n"},
        BlockCase{"Ver0OtherHexView", block_of(ver0_record("N", 7, 200, 2, 1)), "N\n7\n200\n120\n"},
        BlockCase{"Ver0FullName", block_of(ver0_record("ABCDEFGHIJKLMNOP", -5, 1, 1)),
                  "ABCDEFGHIJKLMNOP\n-5\n0x01\n010\n"},
        BlockCase{"Ver0FinalLineFeedLeftOut", block_of(ver0_record("AB\n", 1, 1, 1)), "AB\n1\n0x01\n010\n"},
        BlockCase{"Ver1MinusOneDecimal", block_of(ver1_record("N", 1, -1, 0, 0)), "N\n1\n-1\n000\n"},
        BlockCase{"Ver1MinusOneHex", block_of(ver1_record("N", 1, -1, 0, 1)), "N\n1\n0xffffffff\n010\n"},
        BlockCase{"Ver1TwoBytes", block_of(ver1_record("N", 1, 5, 1, 1)), "N\n1\n0x0005\n011\n"},
        BlockCase{"Ver1FourBytes", block_of(ver1_record("N", 1, 5, 2, 1)), "N\n1\n0x00000005\n012\n"},
        BlockCase{"Ver1ThreeBytes", block_of(ver1_record("N", 1, 5, 3, 1)), "N\n1\n0x000005\n013\n"},
        BlockCase{"Ver1WidthIsMinimum", block_of(ver1_record("N", 1, 4660, 0, 1)), "N\n1\n0x1234\n010\n"},
        BlockCase{"Ver1WidthFour", block_of(ver1_record("N", 1, 5, 4, 1)), "N\n1\n0x5\n014\n"},
        BlockCase{"Ver1WidthMinusOne", block_of(ver1_record("N", 1, 0, -1, 1)), "N\n1\n0x0\n01-1\n"},
        BlockCase{"Ver1FinalLineFeedLeftOut", block_of(ver1_record("N\r\n", 1, 1, 0, 1)), "N\r\n1\n0x01\n010\n"},
        BlockCase{"Ver1EmptyName", block_of(ver1_record("", 1, 1, 0, 1)), "\n1\n0x01\n010\n"},
        BlockCase{"Ver1FullName", block_of(ver1_record(std::string(34, 'n'), 1, 1, 0, 1)),
                  std::string(34, 'n') + "\n1\n0x01\n010\n"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.title); });

// The records of the lines behind a version line.
std::vector<CheatRecordV1> records_from(const std::vector<std::string>& lines) {
  // The reader drops the first line unread, whatever it says. Without this line the first line of
  // each case would be lost and the cycle would start one line late.
  std::string text = "#VER1\n";
  for (const std::string& line : lines)
    text += line;
  // Findings are dropped here; the cases that need them call read_work_file_text themselves.
  return read_work_file_text(text).records;
}

// A line beginning with # returns before the position moves, so the four field lines among these
// nine still fill name, address, value and flags in turn.
TEST(WorkFileGrammar, CommentsAnywhereLeaveTheCycleAlone) {
  auto records =
      records_from({"#cht=x\n", "Name\n", "#between\n", "-12\n", "#x\n", "0x1F\n", "#\n", "010\n", "#EOF\n"});
  // Stops the test here, since the lines below index the first record and would read past an empty
  // vector.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(name_in_field(records[0].name), "Name");
  EXPECT_EQ(records[0].address, -12);
  EXPECT_EQ(records[0].value, 0x1f);
  EXPECT_EQ(records[0].hex_view, 1);
  EXPECT_EQ(records[0].width_code, 0);
}

// The flags line is a string_view with its own length because one case begins with a zero byte,
// which would end a C string at once.
struct ValueCase {
  const char* value_line;
  std::string_view flags_line;
  std::int32_t value;
  std::int8_t option, hex_view, width_code;
};

class WorkValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(WorkValueTest, ReadsValueAndFlags) {
  const ValueCase& c = GetParam();
  auto records = records_from({"N\n", "1\n", c.value_line, std::string(c.flags_line)});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value, c.value);
  EXPECT_EQ(records[0].option, c.option);
  EXPECT_EQ(records[0].hex_view, c.hex_view);
  EXPECT_EQ(records[0].width_code, c.width_code);
  // No flags character sets this field; the reader clears it when it takes the flags line.
  EXPECT_EQ(records[0].reserved_end, 0);
}

// Each flag is its byte minus '0', with no check for a digit. For "01" and a line feed the third
// byte is the line feed, 10 - 48 = -38; for "0" and a line feed the third lies beyond the line, 0
// - 48 = -48. The value's base hangs on the second flag alone: ff reads as 255 under 01 but as 0
// under 0, and 0x1F under 000 stops at the x and gives 0. 4294967295 keeps its 32 bits and so
// reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Values, WorkValueTest,
    ::testing::Values(ValueCase{"0x1F\n", "010\n", 31, 0, 1, 0}, ValueCase{"0x1F\n", "000\n", 0, 0, 0, 0},
                      // The width digit keeps the code the export wrote, 2 and 3 included.
                      ValueCase{"0x00000005\n", "012\n", 5, 0, 1, 2}, ValueCase{"0x000005\n", "013\n", 5, 0, 1, 3},
                      // A hex_view of 2 is written in decimal and read back in decimal.
                      ValueCase{"10\n", "120\n", 10, 1, 2, 0}, ValueCase{"-1\n", "000\n", -1, 0, 0, 0},
                      ValueCase{"4294967295\n", "000\n", -1, 0, 0, 0}, ValueCase{"ff\n", "01\n", 255, 0, 1, -38},
                      ValueCase{"ff\n", "0\n", 0, 0, -38, -48}, ValueCase{"ff\n", "\n", 0, -38, -48, -48},
                      ValueCase{"7\n", "a1z\n", 7, 49, 1, 74},
                      ValueCase{"7\n",
                                std::string_view("\0"
                                                 "01\n",
                                                 4),
                                7, -48, 0, 1}));

// A comment line of every length around the piece limit and far beyond
// it, fed whole and a byte at a time, between the field lines of a record:
// no field line of its own, no finding, and the lines after it counted
// right.
TEST(WorkFileGrammar, CommentLineIsSkippedWholeHoweverLong) {
  for (std::size_t length : {1, 2, 78, 79, 80, 81, 157, 158, 159, 160, 4096, 70000}) {
    for (std::string_view end : {"\n", "\r\n"}) {
      for (char second : {'c', '#'}) {
        // Built in place: MinGW's optimiser warns of a copy it cannot make
        // in a literal joined to a temporary.
        std::string comment(length, second);
        comment[0] = '#';
        comment += end;
        std::string text = "#VER1\n" + comment;
        text += "A\n" + comment;
        text += "-12\n" + comment;
        text += "0x1F\n010\n" + std::string(35, 'n') + "\n";
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
          SCOPED_TRACE(comment.substr(0, 2) + " of " + std::to_string(length) + " bytes, chunks of " +
                       std::to_string(chunk));
          TextRead read = read_work_file_text(text, chunk);
          ASSERT_EQ(read.records.size(), 1u);
          EXPECT_EQ(name_in_field(read.records[0].name), "A");
          EXPECT_EQ(read.records[0].address, -12);
          EXPECT_EQ(read.records[0].value, 0x1f);
          EXPECT_EQ(read.findings,
                    (std::vector<Finding>{{FindingKind::kNameCut, 9}, {FindingKind::kFieldLinesLeftOver, 9}}));
        }
      }
    }
  }
}

// A long field line is still several field lines, and the first line
// loses only its first 79 bytes, whatever they begin with.
TEST(WorkFileGrammar, LongFirstAndFieldLinesAreSeveralLines) {
  auto records = records_from({std::string(79, 'n') + "B\n", "1\n", "0x1\n"});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].address, 0) << "the name's last byte became the address line";
  std::string long_first(79, '-');
  long_first[0] = '#';
  std::vector<CheatRecordV1> first = read_work_file_text(long_first + "A\n1\n0x1\n010\n").records;
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(name_in_field(first[0].name), "A");
}

TEST(WorkFileGrammar, NameLines) {
  // Both members are strings with a length, as some lines and names hold zero bytes.
  struct NameCase {
    std::string line;
    std::string name;
  };
  // The field holds 34 bytes. Thirty letters and three blanks leave room and keep their blanks;
  // with six blanks the line is cut to 34, the blanks reach the end of the field, and they are
  // trimmed. A zero byte in the line ends what is seen of it, so cd is lost, whereas a CR only
  // turns into a zero byte and the B behind it is still stored.
  const NameCase cases[] = {
      {"Plain\n", "Plain"},
      {"Blanks stay   \n", "Blanks stay   "},
      {std::string(33, 'a') + "\n", std::string(33, 'a')},
      {std::string(30, 'a') + "   \n", std::string(30, 'a') + "   "},
      {std::string(30, 'a') + "      \n", std::string(30, 'a')},
      {std::string(36, 'b') + "\n", std::string(34, 'b')},
      {"A\rB\n", std::string("A\0B", 3)},
      {"\n", ""},
      {std::string("ab\0cd\n", 6), "ab"},
      // Every CR becomes a zero byte, also one behind the first.
      {"A\rB\rC\n", std::string("A\0B\0C", 5)},
  };
  for (const NameCase& c : cases) {
    auto records = records_from({c.line, "1\n", "1\n", "010\n"});
    ASSERT_EQ(records.size(), 1u);
    // The field up to the name's length, zero bytes inside it included.
    std::string field(records[0].name.data(), records[0].name.size());
    // For an empty name the search finds nothing and returns npos; adding 1 wraps to 0, so the
    // substring is empty as expected.
    EXPECT_EQ(field.substr(0, field.find_last_not_of('\0') + 1), c.name) << c.line;
  }
}

TEST(WorkFileGrammar, EmptyLineShiftsTheCycle) {
  auto records = records_from({"\n", "Name\n", "12\n", "0x10\n", "010\n"});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(name_in_field(records[0].name), "");
  EXPECT_EQ(records[0].address, 0) << "the name line became the address";
  EXPECT_EQ(records[0].value, 12) << "flags 0x10 read the value 12 in decimal";
  EXPECT_EQ(records[0].option, 0);
  // The second flag is the x of 0x10. It is not the character 1, which is why the value was read
  // in decimal.
  EXPECT_EQ(records[0].hex_view, 'x' - '0');
}

// A record is handed over only by its flags line, so the three lines of M yield nothing.
TEST(WorkFileGrammar, LeftoverFieldLinesGiveNoRecord) {
  EXPECT_EQ(records_from({"N\n", "1\n", "0x1\n", "010\n", "M\n", "2\n", "0x2\n"}).size(), 1u);
  EXPECT_EQ(records_from({}).size(), 0u);
  // The blank in front of # makes this a field line, here the name; if it were skipped, three
  // lines would remain and no record would come out.
  EXPECT_EQ(records_from({" #not a comment\n", "1\n", "2\n", "010\n"}).size(), 1u);
}

TEST(WorkFileGrammar, ValueTextKeepsFortyNineCharacters) {
  // 40 blanks and 9 digits make exactly 49 characters, the most that is kept.
  std::string within = std::string(40, ' ') + "123456789\n";  // digits end at character 49
  // 45 blanks leave room for four digits, so 1234 is read and the other five digits are cut off.
  std::string beyond = std::string(45, ' ') + "123456789\n";  // digits run past character 49
  EXPECT_EQ(records_from({"N\n", "1\n", within, "000\n"})[0].value, 123456789);
  EXPECT_EQ(records_from({"N\n", "1\n", beyond, "000\n"})[0].value, 1234);
}

// The value 0x123456 needs six digits, more than width codes 0 and 1 ask for, so a renderer that
// cut to the width would lose part of it. The negative address and an option of 1 make sure that
// neither comes back right by being zero.
TEST(WorkFileRoundTrip, RenderedBlockReadsBack) {
  for (std::int8_t width = -1; width <= 4; ++width) {
    for (std::int8_t hex_view : {std::int8_t{0}, std::int8_t{1}, std::int8_t{2}}) {
      CheatRecordV1 record = ver1_record("Name", -300, 0x123456, width, hex_view, 1);
      std::string block = block_of(record);
      std::vector<std::string> lines;
      std::size_t start = 0;
      // Each line keeps its line feed, which the reader needs to end it. The search always
      // succeeds because a rendered block ends with a line feed.
      while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        lines.push_back(block.substr(start, end + 1 - start));
        start = end + 1;
      }
      auto records = records_from(lines);
      ASSERT_EQ(records.size(), 1u);
      // A width code of -1 takes two characters, so the reader's third flag is just the minus
      // sign, 45 - 48 = -3. The whole record cannot match then, and the value alone is compared.
      if (width >= 0)
        EXPECT_EQ(records[0], record) << int{width} << " " << int{hex_view};
      else
        EXPECT_EQ(records[0].value, record.value);
    }
  }
}

}  // namespace

namespace {

// A file of the given blocks, as the export lays them out: the version and
// source lines (lines 1 and 2), then for each block three comment lines and
// the field lines, so that the first block's name is line 6.
std::string work_file_of(const std::vector<std::vector<std::string>>& blocks) {
  std::string text = "#VER1\n#cht=x.CHT\n";
  for (const std::vector<std::string>& fields : blocks) {
    // Every block says 1/1; the reader skips the index line as a comment, so the number has no
    // effect on what is read.
    text += "#-------------------------------\n#cheat 1/1\n#-------------------------------\n";
    for (const std::string& field : fields)
      text += field + "\n";
  }
  // The closing separator ends the last block, which is where the reader decides whether that
  // block was in step.
  return text + "#-------------------------------\n#EOF\n";
}

// The findings are compared as a list, so their order counts as well as their kinds and lines.
struct FindingCase {
  const char* title;
  std::string text;
  std::vector<Finding> findings;
};

// One block of 17 records, each with an address that is no number: more
// findings than a block holds back until its end.
constexpr int kManyRecords = 17;

// The reader holds 16 findings at a time; the 17th makes it say those first and then go on, so
// none may be lost or said twice.
std::string many_findings_in_one_block() {
  std::vector<std::string> fields;
  for (int i = 0; i < kManyRecords; ++i)
    fields.insert(fields.end(), {"A", "x", "0x01", "010"});
  return work_file_of({fields});
}

std::vector<Finding> many_findings_in_one_block_said() {
  std::vector<Finding> findings;
  findings.reserve(kManyRecords);
  for (int i = 0; i < kManyRecords; ++i)
    findings.push_back({FindingKind::kNoNumber, 7 + 4 * static_cast<std::uint64_t>(i)});
  return findings;
}

class WorkFileFindingTest : public ::testing::TestWithParam<FindingCase> {};

TEST_P(WorkFileFindingTest, NamesTheLine) {
  // Whole, and a byte at a time: the findings are the same.
  EXPECT_EQ(read_work_file_text(GetParam().text).findings, GetParam().findings);
  // Pieces of one byte make every line arrive in parts, which tests what the reader carries over
  // from one feed to the next.
  EXPECT_EQ(read_work_file_text(GetParam().text, 1).findings, GetParam().findings);
}

// A block in step that gives no finding of its own; behind a faulty block it shows whether the
// shift is said again.
const std::vector<std::string> kGood = {"A", "1", "0x01", "010"};

INSTANTIATE_TEST_SUITE_P(
    Sources, WorkFileFindingTest,
    ::testing::Values(
        FindingCase{"AsExported", work_file_of({kGood, {"B", "-2147483648", "4294967295", "002"}}), {}},
        FindingCase{"ByteOrderMarkFirst", "\xef\xbb\xbf" + work_file_of({kGood}), {}},
        FindingCase{"AddressNoNumber", work_file_of({{"A", "x1", "0x01", "010"}}), {{FindingKind::kNoNumber, 7}}},
        FindingCase{
            "AddressThenText", work_file_of({{"A", "12 ab", "0x01", "010"}}), {{FindingKind::kTextAfterNumber, 7}}},
        FindingCase{"AddressBeyond32Bits",
                    work_file_of({kGood, {"A", "4294967296", "0x01", "010"}}),
                    {{FindingKind::kNumberTooLarge, 14}}},
        FindingCase{"NegativeAddressBeyond32Bits",
                    work_file_of({{"A", "-2147483649", "0x01", "010"}}),
                    {{FindingKind::kNumberTooLarge, 7}}},
        FindingCase{
            "HexValueThenText", work_file_of({{"A", "1", "0x1g", "010"}}), {{FindingKind::kTextAfterNumber, 8}}},
        FindingCase{
            "HexTextInADecimalValue", work_file_of({{"A", "1", "0x10", "000"}}), {{FindingKind::kTextAfterNumber, 8}}},
        FindingCase{"EmptyValue", work_file_of({{"A", "1", "", "010"}}), {{FindingKind::kNoNumber, 8}}},
        FindingCase{
            "ValueBeyond32Bits", work_file_of({{"A", "1", "0x100000000", "012"}}), {{FindingKind::kNumberTooLarge, 8}}},
        FindingCase{"TwoFlags", work_file_of({{"A", "1", "0x01", "01"}}), {{FindingKind::kFlagsNotThreeCharacters, 9}}},
        FindingCase{
            "FourFlags", work_file_of({{"A", "1", "0x01", "0100"}}), {{FindingKind::kFlagsNotThreeCharacters, 9}}},
        FindingCase{"FlagLetter", work_file_of({{"A", "1", "0x01", "01a"}}), {{FindingKind::kFlagsNotDigits, 9}}},
        FindingCase{"FlagNine", work_file_of({{"A", "1", "0x01", "019"}}), {}},
        // Characters 50 on of a value line are kept out of the number: blanks
        // there say nothing, anything else is text after it.
        FindingCase{"BlanksBeyondTheValueText",
                    work_file_of({{"A", "1", "0x01" + std::string(45, ' ') + " \t\v\f\r ", "010"}}),
                    {}},
        FindingCase{"TextBeyondTheValueText",
                    work_file_of({{"A", "1", "0x01" + std::string(45, ' ') + "z", "010"}}),
                    {{FindingKind::kTextAfterNumber, 8}}},
        // The value text of the record before is no part of this one's.
        FindingCase{"PrefixAloneAfterALongerValue",
                    work_file_of({{"A", "1", "0x15", "010"}, {"B", "1", "0x", "010"}}),
                    {{FindingKind::kTextAfterNumber, 15}}},
        FindingCase{"NameOf34Bytes", work_file_of({{std::string(34, 'n'), "1", "0x01", "010"}}), {}},
        FindingCase{
            "NameOf35Bytes", work_file_of({{std::string(35, 'n'), "1", "0x01", "010"}}), {{FindingKind::kNameCut, 6}}},
        // The rest of the name is a field line more: the cycle is out of step
        // from there, which the long line says; the record it leaves open is
        // said at the end.
        FindingCase{
            "LongNameLine",
            work_file_of({{std::string(79, 'n'), "1", "0x01", "010"}}),
            {{FindingKind::kLineTooLong, 6}, {FindingKind::kNameCut, 6}, {FindingKind::kFieldLinesLeftOver, 9}}},
        FindingCase{"LineOf78BytesIsNotLong", work_file_of({{"A", std::string(77, ' ') + "1", "0x01", "010"}}), {}},
        // One line missing: said once at the block that lost it, not for
        // every block after it.
        FindingCase{"MissingAddressLine",
                    work_file_of({{"A", "0x01", "010"}, kGood, kGood}),
                    {{FindingKind::kCycleShifted, 6}, {FindingKind::kFieldLinesLeftOver, 20}}},
        FindingCase{"MissingLineInALaterBlock",
                    work_file_of({kGood, {"A", "0x01", "010"}, kGood}),
                    {{FindingKind::kCycleShifted, 13}, {FindingKind::kFieldLinesLeftOver, 20}}},
        // What a block out of step holds is all explained by the shift.
        FindingCase{"ShiftedBlockSaysNoneOfItsFindings",
                    work_file_of({{"A", "x", "0x01", "01", "B"}, kGood}),
                    {{FindingKind::kCycleShifted, 6}, {FindingKind::kFieldLinesLeftOver, 17}}},
        FindingCase{"ManyFindingsInOneBlock", many_findings_in_one_block(), many_findings_in_one_block_said()},
        FindingCase{"ExtraLineThenMissingLine",
                    work_file_of({{"A", "1", "1", "0x01", "010"}, {"B", "1", "010"}, kGood}),
                    {{FindingKind::kCycleShifted, 6}}},
        FindingCase{"LeftOverFieldLines", work_file_of({kGood}) + "N\n5\n", {{FindingKind::kFieldLinesLeftOver, 12}}},
        FindingCase{"ZeroBytesSaidOnce",
                    work_file_of({{std::string("A\0B", 3), "1", "0x01", std::string("010\0", 4)}}),
                    {{FindingKind::kZeroByte, 6}, {FindingKind::kFlagsNotThreeCharacters, 9}}},
        // A block of comments alone holds its findings for the block after
        // it, the first block included: they are said when that block ends,
        // after the shift it says.
        FindingCase{
            "CommentBeforeTheFirstBlockIsSaidWithIt",
            std::string("#VER1\n#z\0\n#-\nA\n0x01\n010\n#-\nB\n1\n0x01\n010\n", 40),
            {{FindingKind::kCycleShifted, 4}, {FindingKind::kZeroByte, 2}, {FindingKind::kFieldLinesLeftOver, 9}}},
        // Said alone: what reading it as bytes gives follows from it.
        FindingCase{"Utf16", std::string("\xff\xfe#\0V\0\n\0", 8), {{FindingKind::kUtf16, 1}}},
        FindingCase{"Utf16OfABlock",
                    std::string("\xff\xfe#\0\r\0\n\0#\0-\0\r\0\n\0A\0\r\0\n\0"
                                "1\0\r\0\n\0x\0\r\0\n\0"
                                "0\0\r\0\n\0#\0-\0\r\0\n\0",
                                48),
                    {{FindingKind::kUtf16, 1}}},
        // The address is decimal: 0x is said as such, not as text after a 0.
        FindingCase{"AddressInHexadecimal",
                    work_file_of({kGood, {"A", "0x800", "0x01", "010"}}),
                    {{FindingKind::kAddressInHexadecimal, 14}}},
        FindingCase{"AddressInHexadecimalWithSignAndBlanks",
                    work_file_of({{"A", " -0X10", "0x01", "010"}}),
                    {{FindingKind::kAddressInHexadecimal, 7}}},
        FindingCase{"AddressWithOtherTextAfterZero",
                    work_file_of({{"A", "0y800", "0x01", "010"}}),
                    {{FindingKind::kTextAfterNumber, 7}}},
        FindingCase{"AddressOfTwoDigitsThenX",
                    work_file_of({{"A", "10x8", "0x01", "010"}}),
                    {{FindingKind::kTextAfterNumber, 7}}},
        // UTF-8 where the game reads CP932; a name that is both is CP932.
        FindingCase{
            "NameInUtf8",
            work_file_of({kGood, {"\xe7\x84\xa1\xe9\x99\x90\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x95", "1", "0x01", "010"}}),
            {{FindingKind::kNameUtf8, 13}}},
        FindingCase{"NameInCp932",
                    work_file_of({{"\x96\xb3\x8c\xc0\x83\x89\x83\x43\x83\x74\xb1\xb2", "1", "0x01", "010"}}),
                    {}},
        FindingCase{"NameInCp932AndUtf8Alike", work_file_of({{"\xc3\xa9", "1", "0x01", "010"}}), {}},
        // A comment is one line however long, a separator too; the first
        // line loses its first 79 bytes only.
        FindingCase{"LongCommentLines",
                    "#VER1\n#cht=" + std::string(300, 'p') + "\n#" + std::string(200, '-') + "\n#cheat 1/1\n#" +
                        std::string(79, '-') + "\nA\n1\n0x01\n010\n#" + std::string(78, '-') + "\n#EOF\n",
                    {}},
        FindingCase{"LongFirstLine",
                    "#VER1" + std::string(80, ' ') + "\n#-\nA\n1\n0x01\n010\n#-\n#EOF\n",
                    {{FindingKind::kLineTooLong, 1}, {FindingKind::kFieldLinesLeftOver, 6}}}),
    [](const ::testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.title); });

TEST(WorkFileReader, StartsWhereItIsTold) {
  // The address, value and flags of a record begun before: its name is
  // empty; line numbers go on from the start given.
  chtconv::TextFormCollector collect;
  const TextRead& read = collect.read;
  WorkFileStart start;
  start.line = 40;
  start.at_file_start = false;
  start.version_line = false;
  start.position = WorkFilePosition::kAddress;
  WorkFilePartReader reader(collect, start);
  std::string text = "12\n0x5\n01\n";
  ASSERT_EQ(reader.feed(bytes_of(text)), ReadStatus::kReading);
  ASSERT_EQ(reader.finish(), ReadStatus::kFinished);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].address, 12);
  EXPECT_EQ(read.records[0].value, 5);
  EXPECT_EQ(read.findings, (std::vector<Finding>{{FindingKind::kFlagsNotThreeCharacters, 42}}));
}

// Where a part of a file may begin, as far as the bytes tell: the last plain
// separator line that follows a line that is no comment.
TEST(WorkFileParts, LastPartStartIsAPlainSeparatorAfterAFieldLine) {
  struct Case {
    std::string bytes;
    std::size_t start;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"A\n#-\n", 2},
      {"A\n#-\nB\n#-\r\n", 7},
      {"\n#-\n", 1},
      // After a comment, however long, a separator line ends no block.
      {"A\n#-\n#c\n#-\n", 2},
      {"A\n#-\n#" + std::string(200, 'c') + "\n#-\n", 2},
      {std::string("#\0c\n#-\n", 7), 0},
      {std::string("\0#\n#-\n", 6), 3},
      // Not plain: not ended in the bytes, longer than a piece, a zero byte.
      {"A\n#-", 0},
      {"A\n#" + std::string(79, '-') + "\n", 0},
      {std::string("A\n#-\0\n", 6), 0},
      {"A\n#x\n", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(last_part_start(c.bytes), c.start) << ::testing::PrintToString(c.bytes);
}

// The bytes fed end between blocks only at a line start, with the cycle at
// a record's start and a field line since the last separator line: there
// alone may the rest of the file be read on its own.
TEST(WorkFileReader, EndsBetweenBlocksOnlyAtALineStartInStep) {
  struct Case {
    const char* fed;
    bool between;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"#VER1\n#-\n", false},
      {"#VER1\n#-\nA\n1\n0x1\n010\n", true},
      {"#VER1\n#-\nA\n1\n0x1\n010", false},
      {"#VER1\n#-\nA\n1\n0x1\n", false},
      {"#VER1\n#-\nA\n1\n0x1\n010\n#-\n", false},
  };
  for (const Case& c : cases) {
    struct Ignore : RecordHandler {
      void record(const CheatRecordV1& /*record*/) override {}
      void finding(const Finding& /*finding*/) override {}
    } ignore;
    WorkFilePartReader reader(ignore, WorkFileStart{});
    ASSERT_EQ(reader.feed(bytes_of(c.fed)), ReadStatus::kReading);
    EXPECT_EQ(reader.ends_between_blocks(), c.between) << "after " << ::testing::PrintToString(std::string(c.fed));
  }
}

}  // namespace

namespace {

TEST(WorkFileRendering, BlockIndexCountsUp) {
  struct CountCase {
    std::int32_t index, total;
    std::string_view next;
  };
  // Covers a plain step, two cases where every digit is a 9 and the text grows, and a carry that
  // stops inside: 9/10 turns to 0/10 and then gets a 1 in front, while 1099 turns its two nines to
  // zeros and raises the 0 before them, giving 1100 at the same length.
  const CountCase cases[] = {{1, 3, "2/3"}, {9, 10, "10/10"}, {99, 100, "100/100"}, {1099, 2000, "1100/2000"}};
  for (const CountCase& c : cases) {
    BlockIndex index(c.index, c.total);
    index.count_up();
    EXPECT_EQ(index.text(), c.next);
  }
}

TEST(WorkFileRendering, HeadIsWrittenOnlyWhereItHasRoom) {
  // One byte less than needed, and filled with dots so that even a partial write would show.
  std::string head(21, '.');
  // "#VER0", CR LF, "#cht=a", CR LF, "b.CHT", CR LF: 22 bytes.
  EXPECT_EQ(render_work_file_head(0, "a\nb.CHT", LineEnd::kCrLf, head), 22u);
  EXPECT_EQ(head, std::string(21, '.'));
  head.resize(22);
  EXPECT_EQ(render_work_file_head(0, "a\nb.CHT", LineEnd::kCrLf, head), 22u);
  EXPECT_EQ(head, "#VER0\r\n#cht=a\r\nb.CHT\r\n");
  // The tail has a fixed upper size, so its buffer needs no check for room; the returned count
  // says how much of the array is text.
  std::array<char, kWorkFileTailMostBytes> tail{};
  EXPECT_EQ(std::string(tail.data(), render_work_file_tail(LineEnd::kCrLf, tail)),
            "#-------------------------------\r\n#EOF\r\n");
}

}  // namespace
