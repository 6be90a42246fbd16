/*
 * Appends numbers to a string, keeping what it already holds.
 */
#include "formats/number_writing.h"

#include <charconv>

void append_decimal(std::string& out, std::int64_t value) {
  // Flag bytes are nearly always a single digit.
  if (value >= 0 && value <= 9) {
    out += static_cast<char>('0' + value);
    return;
  }
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void append_hexadecimal(std::string& out, std::uint32_t value, int min_digits) {
  char digits[8];
  auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
  int count = static_cast<int>(result.ptr - digits);
  // The minimum only pads and never cuts: 0x1f with min_digits 4 gives 001f, with 1 it stays 1f.
  // Eight digits hold any 32-bit value.
  if (count < min_digits)
    out.append(static_cast<std::size_t>(min_digits - count), '0');
  out.append(digits, result.ptr);
}
