// Numbers in the text forms, read by the rules of the formatted-input
// conversions "%ld" and "%x": white space skipped, an optional sign, for
// hexadecimal an optional 0x or 0X prefix, then the longest run of digits.
// The result is taken modulo 2^32 after the sign is applied; a text with no
// digits gives no number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace chtconv {
inline namespace v1 {

// A number as read, with what the findings need to know of it.
struct NumberScan {
  bool found = false;
  std::uint32_t value = 0;  // modulo 2^32, 0 when not found
  // The digits' magnitude is beyond 32 bits: above 0xffffffff, or above
  // 0x80000000 behind a minus sign.
  bool too_large = false;
  // Something other than white space follows the number.
  bool text_after = false;
};

NumberScan scan_decimal(std::string_view text);
NumberScan scan_hexadecimal(std::string_view text);

inline std::optional<std::uint32_t> read_decimal(std::string_view text) {
  NumberScan scan = scan_decimal(text);
  return scan.found ? std::optional(scan.value) : std::nullopt;
}
inline std::optional<std::uint32_t> read_hexadecimal(std::string_view text) {
  NumberScan scan = scan_hexadecimal(text);
  return scan.found ? std::optional(scan.value) : std::nullopt;
}

}  // namespace v1
}  // namespace chtconv
