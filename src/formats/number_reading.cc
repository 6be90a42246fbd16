#include "formats/number_reading.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kNotADigit = 99;

// Digit values of every byte, for bases up to 16; kNotADigit for the rest.
constexpr std::array<int, 256> make_digit_values() {
  std::array<int, 256> values{};
  values.fill(kNotADigit);
  for (int c = '0'; c <= '9'; ++c)
    values[static_cast<std::size_t>(c)] = c - '0';
  for (int c = 'a'; c <= 'f'; ++c) {
    int upper = c - 'a' + 'A';
    values[static_cast<std::size_t>(c)] = c - 'a' + 10;
    values[static_cast<std::size_t>(upper)] = c - 'a' + 10;
  }
  return values;
}

constexpr std::array<int, 256> kDigitValues = make_digit_values();

int digit_value(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

template <unsigned kBase>
std::optional<std::uint32_t> read_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (kBase == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      digit_value(text[i + 2]) < 16)
    i += 2;
  std::uint32_t value = 0;
  std::size_t first_digit = i;
  for (; i < text.size(); ++i) {
    int digit = digit_value(text[i]);
    if (digit >= static_cast<int>(kBase))
      break;
    value = value * kBase + static_cast<std::uint32_t>(digit);
  }
  if (i == first_digit)
    return std::nullopt;
  return negative ? 0U - value : value;
}

}  // namespace

std::optional<std::uint32_t> read_decimal(std::string_view text) { return read_number<10>(text); }

std::optional<std::uint32_t> read_hexadecimal(std::string_view text) { return read_number<16>(text); }
