#include "formats/number_reading.h"

#include <array>
#include <cstddef>

namespace {

constexpr unsigned char kNotADigit = 99;

// Digit values of every byte, for bases up to 16; kNotADigit for the rest.
constexpr std::array<unsigned char, 256> make_digit_values() {
  std::array<unsigned char, 256> values{};
  values.fill(kNotADigit);
  for (int c = '0'; c <= '9'; ++c)
    values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) {
    values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 10);
    int upper = c - 'a' + 'A';
    values[static_cast<std::size_t>(upper)] = static_cast<unsigned char>(c - 'a' + 10);
  }
  return values;
}

constexpr std::array<unsigned char, 256> kDigitValues = make_digit_values();

unsigned digit_value(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <unsigned kBase>
std::optional<std::uint32_t> read_number(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && is_white_space(*p))
    ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (kBase == 16 && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16)
    p += 2;
  const char* first_digit = p;
  std::uint32_t value = 0;
  for (unsigned digit = 0; p != end && (digit = digit_value(*p)) < kBase; ++p)
    value = value * kBase + digit;
  if (p == first_digit)
    return std::nullopt;
  return negative ? 0U - value : value;
}

}  // namespace

std::optional<std::uint32_t> read_decimal(std::string_view text) { return read_number<10>(text); }

std::optional<std::uint32_t> read_hexadecimal(std::string_view text) { return read_number<16>(text); }
