#include "formats/number_reading.h"

#include <cstddef>

namespace {

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digit_value(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

std::optional<std::uint32_t> read_number(std::string_view text, unsigned base) {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      digit_value(text[i + 2], 16) >= 0)
    i += 2;
  std::uint32_t value = 0;
  std::size_t first_digit = i;
  for (; i < text.size(); ++i) {
    int digit = digit_value(text[i], base);
    if (digit < 0)
      break;
    value = value * base + static_cast<std::uint32_t>(digit);
  }
  if (i == first_digit)
    return std::nullopt;
  return negative ? 0u - value : value;
}

}  // namespace

std::optional<std::uint32_t> read_decimal(std::string_view text) { return read_number(text, 10); }

std::optional<std::uint32_t> read_hexadecimal(std::string_view text) { return read_number(text, 16); }
