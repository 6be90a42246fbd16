// Reading UTF-8: the form of the program's own texts, and of a file name
// wherever its bytes are well-formed UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chtconv {
inline namespace v1 {

struct Utf8Character {
  // The code point, or kNotUtf8 for a byte that begins no well-formed
  // character (an overlong form, a surrogate and a code beyond U+10FFFF
  // included).
  std::uint32_t code;
  std::size_t length;  // bytes taken; 1 for a byte that is not UTF-8
};

inline constexpr std::uint32_t kNotUtf8 = 0xffffffff;

// The character that begins text, which must not be empty.
Utf8Character first_utf8_character(std::string_view text);

bool is_well_formed_utf8(std::string_view text);

}  // namespace v1
}  // namespace chtconv
