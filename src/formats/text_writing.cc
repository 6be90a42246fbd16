/*
 * Puts numbers and text into a buffer the caller provides. Each function returns the position
 * after its last byte, so calls can be chained; room is not checked and no zero byte is added.
 */
#include "formats/text_writing.h"

#include <bit>
#include <cstring>

char* write_decimal(char* out, std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    // Negating as unsigned keeps the lowest value right: -2147483648 gives 2147483648.
    magnitude = 0U - magnitude;
  }
  char digits[10];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  auto count = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(out, first, count);
  return out + count;
}

char* write_hexadecimal(char* out, std::uint32_t value, int min_digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Rounds the bits up to whole digits: 0x7e0 has 11 bits, so 3 digits. Zero has no bits but still
  // needs one digit.
  int count = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  if (count < min_digits)
    count = min_digits;
  for (int i = count - 1; i >= 0; --i) {
    out[i] = kDigits[value & 0xfu];
    value >>= 4;
  }
  return out + count;
}

char* write_bytes(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// With a line end of two bytes, out may need twice the size of text.
char* write_text(char* out, std::string_view text, std::string_view line_end) {
  // Names hardly ever hold a line feed: one look, then a plain copy.
  if (std::memchr(text.data(), '\n', text.size()) == nullptr)
    return write_bytes(out, text);
  for (char c : text) {
    if (c == '\n')
      out = write_bytes(out, line_end);
    else
      *out++ = c;
  }
  return out;
}
