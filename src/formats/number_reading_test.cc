/*
 * Runs both number readers over one table of texts, so each row shows where decimal and
 * hexadecimal part. The later tests call the scan functions directly, because the optional results
 * drop too_large and text_after.
 */
#include "formats/number_reading.h"

#include <gtest/gtest.h>

namespace {

using namespace chtconv;

// An expected kNone means no digit was found, while 0 means digits were read: "0xg" gives 0 in
// both bases, since without a digit after the x the prefix is not skipped and the lone 0 is the
// number.
struct NumberCase {
  const char* text;
  std::optional<std::uint32_t> decimal;
  std::optional<std::uint32_t> hexadecimal;
};

class NumberReadingTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReadingTest, ReadsAsTheFormattedInputConversions) {
  EXPECT_EQ(read_decimal(GetParam().text), GetParam().decimal) << '"' << GetParam().text << '"';
  EXPECT_EQ(read_hexadecimal(GetParam().text), GetParam().hexadecimal) << '"' << GetParam().text << '"';
}

constexpr std::nullopt_t kNone = std::nullopt;

// Values wrap to their low 32 bits: "4294967296" read as hexadecimal is 0x4294967296, which leaves
// 0x94967296.
INSTANTIATE_TEST_SUITE_P(Cases, NumberReadingTest,
                         ::testing::Values(NumberCase{"", kNone, kNone}, NumberCase{"\n", kNone, kNone},
                                           NumberCase{"x", kNone, kNone}, NumberCase{"12", 12u, 0x12u},
                                           NumberCase{"  \t+12\n", 12u, 0x12u},
                                           NumberCase{"-1", 0xffffffffu, 0xffffffffu}, NumberCase{"0x1F", 0u, 0x1fu},
                                           NumberCase{"0X1f", 0u, 0x1fu}, NumberCase{"-0x10", 0u, 0xfffffff0u},
                                           NumberCase{"0xg", 0u, 0u}, NumberCase{"ff", kNone, 0xffu},
                                           NumberCase{"1 2", 1u, 1u}, NumberCase{"+", kNone, kNone},
                                           NumberCase{"- 1", kNone, kNone}, NumberCase{"4294967296", 0u, 0x94967296u},
                                           NumberCase{"2147483648", 0x80000000u, 0x47483648u},
                                           NumberCase{"123456789abcdef12", 123456789u, 0xabcdef12u},
                                           NumberCase{"0 ff", 0u, 0u}, NumberCase{"00x1f", 0u, 0u}));

}  // namespace

namespace {

TEST(NumberScan, TellsWhatDoesNotFit32Bits) {
  struct SizeCase {
    std::string_view text;
    bool hexadecimal;
    bool too_large;
  };
  // The limits are tried on both sides of each sign. Runs past 19 decimal or 16 hexadecimal digits
  // take a second, capped pass, and leading zeros count towards that length, so the padded 42
  // proves that length alone does not set too_large.
  const SizeCase cases[] = {
      {"4294967295", false, false},
      {"4294967296", false, true},
      {"-2147483648", false, false},
      {"-2147483649", false, true},
      {"99999999999999999999", false, true},
      {"000000000000000000000000042", false, false},
      {"ffffffff", true, false},
      {"0x100000000", true, true},
      {"-80000000", true, false},
      {"-80000001", true, true},
      {"00000000000000000000ffffffff", true, false},
      {"1ffffffffffffffffffff", true, true},
      // Seventeen digits: 2 to the power 64, which 64 bits hold as 0.
      {"10000000000000000", true, true},
  };
  for (const SizeCase& c : cases) {
    NumberScan scan = c.hexadecimal ? scan_hexadecimal(c.text) : scan_decimal(c.text);
    EXPECT_TRUE(scan.found) << c.text;
    EXPECT_EQ(scan.too_large, c.too_large) << c.text;
  }
}

TEST(NumberScan, TellsTextAfterTheNumber) {
  EXPECT_FALSE(scan_decimal(" 12 \r\n").text_after);
  EXPECT_TRUE(scan_decimal("12a").text_after);
  // With no digits found, text_after still reports anything but white space.
  EXPECT_TRUE(scan_decimal("x").text_after);
  EXPECT_FALSE(scan_decimal(" \n").text_after);
  EXPECT_FALSE(scan_decimal(" \n").found);
  EXPECT_TRUE(scan_hexadecimal("0x1g").text_after);
}

}  // namespace
