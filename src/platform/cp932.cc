#include "platform/cp932.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp932_table.h"
#include "platform/utf8.h"

namespace {

constexpr std::uint16_t kNoCode = 0;

// The user-defined area: U+E000 onwards, in the order of the codes F040 to
// F9FC, 188 to a lead byte, whose trail bytes skip 7F.
std::uint16_t user_defined_code(std::uint32_t code) {
  std::uint32_t index = code - 0xe000;
  std::uint32_t trail = index % 188;
  return static_cast<std::uint16_t>((0xf0 + index / 188) << 8 | (trail + (trail < 0x3f ? 0x40 : 0x41)));
}

// The single bytes beyond ASCII: the half-width katakana, and the five
// bytes that Windows gives code points of their own.
std::uint16_t single_byte_code(std::uint32_t code) {
  if (code >= 0xff61 && code <= 0xff9f)
    return static_cast<std::uint16_t>(code - 0xff61 + 0xa1);
  if (code == 0x80)
    return 0x80;
  if (code == 0xf8f0)
    return 0xa0;
  if (code >= 0xf8f1 && code <= 0xf8f3)
    return static_cast<std::uint16_t>(code - 0xf8f1 + 0xfd);
  return kNoCode;
}

// The code page 932 code of a character beyond ASCII, or kNoCode.
std::uint16_t cp932_code(std::uint32_t code) {
  if (code >= 0xe000 && code <= 0xe757)
    return user_defined_code(code);
  if (std::uint16_t single = single_byte_code(code); single != kNoCode)
    return single;
  const Cp932Code* end = kCp932DoubleByteCodes + kCp932DoubleByteCodeCount;
  const Cp932Code* found = std::lower_bound(kCp932DoubleByteCodes, end, code,
                                            [](const Cp932Code& entry, std::uint32_t c) { return entry.unicode < c; });
  return found != end && found->unicode == code ? found->cp932 : kNoCode;
}

}  // namespace

char* write_cp932(char* out, std::string_view utf8) {
  while (!utf8.empty()) {
    Utf8Character character = first_utf8_character(utf8);
    utf8.remove_prefix(character.length);
    if (character.code < 0x80) {
      *out++ = static_cast<char>(character.code);
      continue;
    }
    std::uint16_t code = character.code == kNotUtf8 ? kNoCode : cp932_code(character.code);
    if (code == kNoCode)
      *out++ = '?';
    else if (code <= 0xff)
      *out++ = static_cast<char>(code);
    else {
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xff);
    }
  }
  return out;
}
