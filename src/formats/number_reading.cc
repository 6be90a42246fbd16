#include "formats/number_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace chtconv {
inline namespace v1 {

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

bool only_white_space(const char* p, const char* end) {
  for (; p != end; ++p) {
    if (!is_white_space(*p))
      return false;
  }
  return true;
}

// Whether the digits' magnitude is above 0xffffffff, or above 0x80000000
// behind a minus sign; held in 64 bits, it stops growing past 32.
template <unsigned kBase>
bool magnitude_beyond_32_bits(const char* digits, const char* end, bool negative) {
  constexpr std::uint64_t kBeyond = std::uint64_t{1} << 33;
  std::uint64_t magnitude = 0;
  for (; digits != end; ++digits)
    magnitude = std::min(magnitude * kBase + digit_value(*digits), kBeyond);
  return magnitude > (negative ? std::uint64_t{0x80000000} : std::uint64_t{0xffffffff});
}

template <unsigned kBase>
NumberScan scan_number(std::string_view text) {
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
  // In 64 bits, exact up to 16 hexadecimal or 19 decimal digits; the value
  // is its low 32 bits.
  std::uint64_t magnitude = 0;
  for (unsigned digit = 0; p != end && (digit = digit_value(*p)) < kBase; ++p)
    magnitude = magnitude * kBase + digit;
  auto value = static_cast<std::uint32_t>(magnitude);
  NumberScan scan;
  if (p == first_digit) {
    scan.text_after = !only_white_space(first_digit, end);
    return scan;
  }
  scan.found = true;
  scan.value = negative ? 0U - value : value;
  // Only a run too long for the 64 bits is looked at again.
  if (p - first_digit > (kBase == 16 ? 16 : 19))
    scan.too_large = magnitude_beyond_32_bits<kBase>(first_digit, p, negative);
  else
    scan.too_large = magnitude > (negative ? std::uint64_t{0x80000000} : std::uint64_t{0xffffffff});
  scan.text_after = p != end && !only_white_space(p, end);
  return scan;
}

}  // namespace

NumberScan scan_decimal(std::string_view text) { return scan_number<10>(text); }

NumberScan scan_hexadecimal(std::string_view text) { return scan_number<16>(text); }

}  // namespace v1
}  // namespace chtconv
