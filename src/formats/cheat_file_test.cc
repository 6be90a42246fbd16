#include <chtconv/cheat_file.h>
#include <chtconv/whole_file.h>

#include <cstring>

#include <gtest/gtest.h>

#include "formats/cheat_name.h"
#include "test_support.h"
#include "whole_records.h"

namespace {

using namespace chtconv;

template <std::size_t kSize>
std::array<unsigned char, kSize> as_array(const std::string& bytes) {
  std::array<unsigned char, kSize> array{};
  EXPECT_EQ(bytes.size(), kSize);
  std::memcpy(array.data(), bytes.data(), std::min(kSize, bytes.size()));
  return array;
}

std::string ver1_record_bytes(const char* name, const char* rest_hex) {
  std::string record(36, '\0');
  std::memcpy(record.data(), name, std::strlen(name));
  return record + hex_bytes(rest_hex);
}

std::string encoded(const CheatFile& file) {
  std::vector<unsigned char> bytes = encode_cheat_file(file);
  return {bytes.begin(), bytes.end()};
}

TEST(CheatFileLayout, WritesTheOneRecordExampleByteForByte) {
  CheatRecordV1 record;
  std::memcpy(record.name.data(), "Coin", 4);
  record.address = 291;
  record.value = 99;
  record.hex_view = 1;
  EXPECT_EQ(encoded(cheat_file_of({record})),
            hex_bytes("01000000 01000000 00000000 00000000") + ver1_record_bytes("Coin", "23010000 63000000 00010000"));
}

TEST(CheatFileLayout, EmptyVer1FileIsSixteenBytes) {
  EXPECT_EQ(encoded(cheat_file_of({})), hex_bytes("01000000 00000000 00000000 00000000"));
}

TEST(CheatFileLayout, DecodesLittleEndianSignedFields) {
  CheatRecordV1 v1 = decode_record_v1(as_array<kRecordV1Size>(ver1_record_bytes("N", "feffffff 80000000 ff02ff00")));
  EXPECT_EQ(v1.address, -2);
  EXPECT_EQ(v1.value, 128);
  EXPECT_EQ(v1.option, -1);
  EXPECT_EQ(v1.hex_view, 2);
  EXPECT_EQ(v1.width_code, -1);

  std::string v0_bytes = "ABCDEFGHIJKLMNOP" + hex_bytes("e0070000 ff 01 01 00");
  CheatRecordV0 v0 = decode_record_v0(as_array<kRecordV0Size>(v0_bytes));
  EXPECT_EQ(v0.address, 0x7e0);
  EXPECT_EQ(v0.value, 255) << "a VER0 value is unsigned";
  EXPECT_EQ(name_in_field(v0.name), "ABCDEFGHIJKLMNOP") << "a full name ends with its field";
}

TEST(CheatFileLayout, FullVer1NameEndsBeforeTheReservedBytes) {
  std::string bytes = std::string(34, 'n') + "zz" + hex_bytes("00000000 00000000 00000000");
  CheatRecordV1 record = decode_record_v1(as_array<kRecordV1Size>(bytes));
  EXPECT_EQ(name_in_field(record.name), std::string(34, 'n'));
  EXPECT_EQ(encode_record_v1(record), as_array<kRecordV1Size>(bytes));
}

TEST(CheatFileLayout, HeaderVersionsOtherThanZeroAndOne) {
  HeaderDecoding two = decode_header(as_array<kHeaderSize>(hex_bytes("02000000 00000000 00000000 00000000")));
  EXPECT_EQ(two.header.version, 2);
  EXPECT_EQ(two.error, CheatFileError::kUnknownVersion);
  HeaderDecoding big_endian_one =
      decode_header(as_array<kHeaderSize>(hex_bytes("00000001 00000000 00000000 00000000")));
  EXPECT_EQ(big_endian_one.header.version, 16777216);
  EXPECT_EQ(big_endian_one.error, CheatFileError::kUnknownVersion);
  EXPECT_EQ(decode_header(as_array<kHeaderSize>(hex_bytes("01000000 00000000 00000000 00000000"))).error,
            CheatFileError::kNone);
}

TEST(CheatFileLayout, ShortHeaderReadsAsIfZeroFollowed) {
  std::string four = hex_bytes("01000000");
  HeaderDecoding decoding = decode_header(std::span(reinterpret_cast<const unsigned char*>(four.data()), four.size()));
  EXPECT_EQ(decoding.header.version, 1);
  EXPECT_EQ(decoding.header.count, 0);
  EXPECT_EQ(decoding.error, CheatFileError::kNone);
}

TEST(CheatFileLayout, RecordsHeldAreBoundByCountAndSize) {
  struct HeldCase {
    std::int32_t version, count;
    std::uint64_t size;
    std::int32_t held;
  };
  const HeldCase cases[] = {{1, 3, 16 + 2 * 48 + 47, 2},
                            {1, 3, 16 + 5 * 48, 3},
                            {0, 2, 16 + 2 * 24, 2},
                            {0, -1, 16 + 24, 0},
                            {1, 0x7fffffff, 16 + 48, 1},
                            {2, 1, 16 + 48, 0},
                            {1, 1, 4, 0}};
  for (const HeldCase& c : cases) {
    CheatHeader header;
    header.version = c.version;
    header.count = c.count;
    EXPECT_EQ(records_held(header, c.size), c.held) << c.version << " " << c.count << " " << c.size;
  }
}

struct ReadCase {
  const char* title;
  std::string bytes;
  CheatFileStatus status;
  std::int32_t version;
  std::size_t records;
};

class CheatFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CheatFileReadTest, ReadsWhatTheFileHolds) {
  CheatFile file = decode_cheat_file(bytes_of(GetParam().bytes));
  EXPECT_EQ(file.status, GetParam().status);
  EXPECT_EQ(file.header.version, GetParam().version);
  EXPECT_EQ(file.records_v0.size() + file.records_v1.size(), GetParam().records);
}

const std::string kV1Record = ver1_record_bytes("A", "01000000 02000000 00010000");
const std::string kV0Record = "ABC" + std::string(13, '\0') + hex_bytes("01000000 05 00 01 00");

INSTANTIATE_TEST_SUITE_P(
    Cases, CheatFileReadTest,
    ::testing::Values(
        ReadCase{"EmptyFileIsVer0WithoutRecords", "", CheatFileStatus::kNotACheatFile, 0, 0},
        ReadCase{"FourBytesAreVer1WithoutRecords", hex_bytes("01000000"), CheatFileStatus::kNotACheatFile, 1, 0},
        ReadCase{"Version2", hex_bytes("02000000 01000000 00000000 00000000") + kV1Record,
                 CheatFileStatus::kUnknownVersion, 2, 0},
        ReadCase{"NegativeCount", hex_bytes("01000000 ffffffff 00000000 00000000") + kV1Record, CheatFileStatus::kWhole,
                 1, 0},
        ReadCase{"TwoAndAHalfOfThree",
                 hex_bytes("01000000 03000000 00000000 00000000") + kV1Record + kV1Record + kV1Record.substr(0, 24),
                 CheatFileStatus::kFewerRecords, 1, 2},
        ReadCase{"HugeCountCostsNothing", hex_bytes("01000000 ffffff7f 00000000 00000000") + kV1Record,
                 CheatFileStatus::kFewerRecords, 1, 1},
        ReadCase{"BytesAfterCountAreNotRecords",
                 hex_bytes("00000000 01000000 00000000 00000000") + kV0Record + kV0Record, CheatFileStatus::kWhole, 0,
                 1}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.title); });

TEST(CheatName, TrimNameTailOnlyClearsBlanksThatReachTheEnd) {
  std::array<char, 16> letters_then_spaces{};
  std::memcpy(letters_then_spaces.data(), "ABC             ", 16);
  trim_name_tail(letters_then_spaces);
  EXPECT_EQ(std::string(letters_then_spaces.data(), 16), std::string("ABC") + std::string(13, '\0'));

  std::array<char, 16> spaces_before_zeros{};
  std::memcpy(spaces_before_zeros.data(), "ABC  ", 5);
  auto unchanged = spaces_before_zeros;
  trim_name_tail(spaces_before_zeros);
  EXPECT_EQ(spaces_before_zeros, unchanged);

  std::array<char, 16> only_spaces{};
  only_spaces.fill(' ');
  trim_name_tail(only_spaces);
  EXPECT_EQ(name_in_field(only_spaces), "");

  std::array<char, 34> mixed{};
  mixed.fill('x');
  std::memcpy(mixed.data() + 29, "L   \n", 5);
  trim_name_tail(mixed);
  EXPECT_EQ(name_in_field(mixed), std::string(29, 'x') + "L");
}

}  // namespace
