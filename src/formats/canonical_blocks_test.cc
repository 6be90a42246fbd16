// Which blocks the fast path takes: every block the export writes, and no
// block that the reader reads otherwise than byte for byte or finds
// anything in.

#include "formats/canonical_blocks.h"

#include <string>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/whole_file.h>
#include <gtest/gtest.h>

namespace {

chtconv::CheatRecordV1 record_of(std::string_view name, std::int32_t address, std::int32_t value, std::int8_t hex_view,
                                 std::int8_t width_code) {
  chtconv::CheatRecordV1 record;
  std::copy(name.begin(), name.end(), record.name.begin());
  record.address = address;
  record.value = value;
  record.hex_view = hex_view;
  record.width_code = width_code;
  record.option = 1;
  return record;
}

TEST(CanonicalBlocks, ExportedBlocksAreDecodedAsTheReaderReadsThem) {
  const std::vector<chtconv::CheatRecordV1> records = {
      record_of("Lives", 2048, 9, 1, 0),
      record_of("", 0, 0, 0, 0),
      record_of("\x82\xa0\x82\xa2 and blanks inside", -2147483647 - 1, -1, 0, 3),
      record_of("thirty-four bytes of name, exactly", 2147483647, -1, 1, 2),
      record_of("odd width", -1, 0x12345, 1, 5),
      record_of("#", 7, -2147483647 - 1, 0, 1),
  };
  std::string file;
  chtconv::append_work_file(file, chtconv::cheat_file_of(records), "g.CHT");
  std::string body = file.substr(file.find("#-"));
  std::vector<unsigned char> decoded = {0xaa};
  chtconv::CanonicalRun run = chtconv::decode_canonical_blocks(body, decoded);
  EXPECT_EQ(run.blocks, records.size() - 1);
  // The last is a name the reader takes for a comment.
  EXPECT_EQ(body.substr(run.bytes, 34), "#-------------------------------\r\n");
  std::vector<unsigned char> expected = {0xaa};
  chtconv::TextFormRead read = chtconv::read_work_file(chtconv::bytes_of(file));
  ASSERT_EQ(read.records.size(), records.size() - 1);
  for (const chtconv::CheatRecordV1& record : read.records) {
    std::size_t at = expected.size();
    expected.resize(at + chtconv::kRecordV1Size);
    chtconv::encode_record(record, std::span(expected).subspan(at).first<chtconv::kRecordV1Size>());
  }
  EXPECT_TRUE(decoded == expected);
}

// Numbers at the edges of what the fast path takes, each in a block whose
// other lines are the export's: those it takes read as the reader reads
// them, with nothing found; the rest (a byte just beside the digits and
// letters, too many digits, beyond 32 bits) are left to the reader.
TEST(CanonicalBlocks, NumbersAreReadAsTheReaderReadsThem) {
  struct Case {
    std::string address, value, flags;
    bool decoded;
  };
  const std::vector<Case> cases = {
      {"0", "0x0", "010", true},
      {"4294967295", "0xABCDEF09", "012", true},
      {"-2147483648", "0xabcdef", "013", true},
      {"2147483647", "-2147483648", "000", true},
      {"1234567890", "4294967295", "905", true},
      {"00000000012", "0x00000001", "010", false},  // eleven digits
      {"1", "0x123456789", "010", false},
      {"4294967296", "0x1", "010", false},
      {"1:", "0x1", "010", false},
      {"/1", "0x1", "010", false},
      {"1", "0x0:", "010", false},
      {"1", "0x0/", "010", false},
      {"1", "0x0g", "010", false},
      {"1", "0x0G", "010", false},
      {"1", "0x0@", "010", false},
      {"1", "0x0`", "010", false},
      {"1", "0X1", "010", false},
      {"1",
       "0x\x81"
       "1",
       "010", false},
      {"1", "1:", "000", false},
      {"1", "-2147483649", "000", false},
  };
  const std::string separator = "#-------------------------------\r\n";
  const std::string head = "#VER1\r\n#cht=g.CHT\r\n" + separator + "#cheat 1/1\r\n" + separator;
  for (const Case& c : cases) {
    std::string file = head;
    file += "Name\r\n" + c.address + "\r\n" + c.value + "\r\n" + c.flags + "\r\n" + separator;
    SCOPED_TRACE(c.address + " " + c.value + " " + c.flags);
    std::vector<unsigned char> decoded;
    chtconv::CanonicalRun run = chtconv::decode_canonical_blocks(file.substr(file.find("#-")), decoded);
    ASSERT_EQ(run.blocks, c.decoded ? 1U : 0U);
    if (!c.decoded)
      continue;
    chtconv::TextFormRead read = chtconv::read_work_file(chtconv::bytes_of(file));
    EXPECT_TRUE(read.findings.empty());
    ASSERT_EQ(read.records.size(), 1U);
    EXPECT_EQ(chtconv::decode_record(std::span(decoded).first<chtconv::kRecordV1Size>()), read.records[0]);
  }
}

// Each block departs from the export's form in one field, where the reader
// changes the bytes, speaks of them or reads the cycle otherwise.
TEST(CanonicalBlocks, BlocksTheReaderReadsOtherwiseAreLeftToIt) {
  const std::string head = "#-------------------------------\r\n#cheat 1/1\r\n#-------------------------------\r\n";
  const std::string separator = "#-------------------------------\r\n";
  struct Case {
    std::string name, address, value, flags, after;
  };
  const std::vector<Case> cases = {
      {"thirty-four bytes, then a blank:  ", "1", "0x01", "010", separator},  // 34 bytes, trimmed
      {"thirty-five bytes, one to be cut...", "1", "0x01", "010", separator},
      {"\xe3\x81\x82\xe3\x81\x84", "1", "0x01", "010", separator},  // UTF-8
      {std::string("a\0b", 3), "1", "0x01", "010", separator},
      {"lone\rcr", "1", "0x01", "010", separator},
      {"#comment", "1", "0x01", "010", separator},
      {"A", "4294967296", "0x01", "010", separator},
      {"A", "-2147483649", "0x01", "010", separator},
      {"A", "12x", "0x01", "010", separator},
      {"A", "0x10", "0x01", "010", separator},
      {"A", "", "0x01", "010", separator},
      {"A", "1", "0x09", "000", separator},  // hexadecimal where decimal is due
      {"A", "1", "0x", "010", separator},
      {"A", "1", "0x123456789", "010", separator},
      {"A", "1", "0x01", "01", separator},
      {"A", "1", "0x01", "0a0", separator},
      {"A", "1", "0x01", "010", "Extra\r\n" + separator},  // the block out of step
      {"A", "1", "0x01", "010", ""},                       // not known to end in step
  };
  for (const Case& c : cases) {
    std::string block = head + c.name + "\r\n" + c.address + "\r\n" + c.value + "\r\n" + c.flags + "\r\n" + c.after;
    SCOPED_TRACE(block);
    std::vector<unsigned char> records;
    EXPECT_EQ(chtconv::decode_canonical_blocks(block, records).blocks, 0U);
    EXPECT_TRUE(records.empty());
  }
  // Nor a head that is not the export's: a zero byte in its comment, or
  // its line ends LF.
  const std::string rest = "A\r\n1\r\n0x01\r\n010\r\n" + separator;
  const std::string zero_in_comment = separator + std::string("#cheat 1\0/1\r\n", 13) + separator + rest;
  const std::string lf_separator = "#-------------------------------\n#cheat 1/1\r\n" + separator + rest;
  for (const std::string* block : {&zero_in_comment, &lf_separator}) {
    std::vector<unsigned char> records;
    EXPECT_EQ(chtconv::decode_canonical_blocks(*block, records).blocks, 0U);
  }
}

}  // namespace
