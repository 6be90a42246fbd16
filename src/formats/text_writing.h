// Writing the pieces of the text forms straight into an output buffer:
// numbers as "%d", "%ld" and "%0Nx" write them, and text whose line feeds
// are stored as the given line end.  Each returns the end of what it wrote.
// They are called for every field of every record, so they live here,
// where the compiler can fold them into their callers.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace chtconv {
inline namespace v1 {

inline char* write_bytes(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// Digits of a number, 1 to 10.
inline int decimal_digits(std::uint32_t magnitude) {
  int digits = 1;
  for (std::uint32_t bound = 10; digits < 10 && magnitude >= bound; bound *= 10)
    ++digits;
  return digits;
}

// At most 11 bytes.  The digits go straight to their places, two at a time
// from the last.
inline char* write_decimal(char* out, std::int32_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0U - magnitude;
  }
  char* end = out + decimal_digits(magnitude);
  char* at = end;
  while (magnitude >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + std::size_t{2} * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    std::memcpy(at - 2, kPairs + std::size_t{2} * magnitude, 2);
  } else {
    at[-1] = static_cast<char>('0' + magnitude);
  }
  return end;
}

// Lower-case hexadecimal with at least min_digits digits (at most 8), zeros
// in front; at most 8 bytes.
inline char* write_hexadecimal(char* out, std::uint32_t value, int min_digits) {
  static constexpr std::array<char, 512> kPairs = [] {
    std::array<char, 512> pairs{};
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < 256; ++i) {
      pairs[2 * i] = kDigits[i >> 4];
      pairs[2 * i + 1] = kDigits[i & 0xf];
    }
    return pairs;
  }();
  int count = (static_cast<int>(std::bit_width(value | 1U)) + 3) / 4;
  if (count < min_digits)
    count = min_digits;
  // Two digits at a time from the end; the zeros in front come of the value
  // running out.
  int i = count;
  for (; i >= 2; i -= 2) {
    std::memcpy(out + i - 2, kPairs.data() + std::size_t{2} * (value & 0xffU), 2);
    value >>= 8;
  }
  if (i == 1)
    out[0] = kPairs[std::size_t{2} * (value & 0xfU) + 1];
  return out + count;
}

// The bytes, every line feed among them written as line_end: at most twice
// as many bytes as the text when the line end has two.
inline char* write_with_line_ends(char* out, std::string_view text, std::string_view line_end) {
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    if (found == nullptr)
      return write_bytes(out, text);
    auto run = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    out = write_bytes(out, text.substr(0, run));
    out = write_bytes(out, line_end);
    text.remove_prefix(run + 1);
  }
  return out;
}

// A line end, LF or CR LF, without a call to copy one or two bytes.
inline char* write_line_end(char* out, std::string_view line_end) {
  out[0] = line_end[0];
  if (line_end.size() == 1)
    return out + 1;
  out[1] = line_end[1];
  return out + 2;
}

// Text that begins a fixed field, such as a name: without a line feed the
// whole field is copied, in a few moves of fixed size, and the end set
// behind the text.  out must have room for the field.
template <std::size_t kSize>
char* write_field_text(char* out, const std::array<char, kSize>& field, std::string_view text,
                       std::string_view line_end) {
  if (std::memchr(text.data(), '\n', text.size()) != nullptr)
    return write_with_line_ends(out, text, line_end);
  std::memcpy(out, field.data(), kSize);
  return out + text.size();
}

}  // namespace v1
}  // namespace chtconv
