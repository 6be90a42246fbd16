// Numbers in the text forms, read by the rules of the formatted-input
// conversions "%ld" and "%x": white space skipped, an optional sign, for
// hexadecimal an optional 0x or 0X prefix, then the longest run of digits.
// The result is taken modulo 2^32 after the sign is applied; a text with no
// digits gives no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::uint32_t> read_decimal(std::string_view text);
std::optional<std::uint32_t> read_hexadecimal(std::string_view text);
