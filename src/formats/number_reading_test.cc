#include "formats/number_reading.h"

#include <gtest/gtest.h>

namespace {

using namespace chtconv;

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
