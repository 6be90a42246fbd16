// Code page 932 (Shift-JIS) as Windows converts it (no best fit), with the
// table of the code page, so that no conversion library is needed: the
// library's names (chtconv/names.h) and the program's console output, its
// own texts kept in UTF-8, stand on these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chtconv {
inline namespace v1 {

// Writes the CP932 form of utf8 at out, which must have room for as many
// bytes as utf8 has (no character grows), and returns the end.  A character
// the code page lacks (é, every character beyond the basic plane) is
// written as one '?', and so is each byte that is not UTF-8.  It takes no
// memory: the console writes with it when there is none left.
char* write_cp932(char* out, std::string_view utf8);

// The character that begins cp932, which must not be empty, as Windows
// reads it: its code point, or kNoCharacter where the code page has none
// (the lead byte alone is taken then), and the bytes taken.
struct Cp932Character {
  std::uint32_t code;
  std::size_t length;
};
inline constexpr std::uint32_t kNoCharacter = 0xffffffff;
Cp932Character first_cp932_character(std::string_view cp932);

}  // namespace v1
}  // namespace chtconv
