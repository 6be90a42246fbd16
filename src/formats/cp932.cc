#include "formats/cp932.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/cp932_table.h"
#include "formats/utf8.h"

namespace chtconv {
inline namespace v1 {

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

// The character of a double-byte code, found among the codes Windows
// writes and the others it reads as one of them; kNoCharacter for a code
// it leaves unassigned.
std::uint32_t double_byte_character(std::uint16_t code) {
  if (code >= 0xf040 && code <= 0xf9fc) {
    std::uint32_t trail = code & 0xffU;
    std::uint32_t lead_index = (code >> 8) - 0xf0U;
    return 0xe000 + lead_index * 188 + trail - (trail < 0x80 ? 0x40 : 0x41);
  }
  // The codes Windows writes, in the order of their codes.
  static const std::vector<Cp932Code> written_by_code = [] {
    std::vector<Cp932Code> codes(kCp932DoubleByteCodes, kCp932DoubleByteCodes + kCp932DoubleByteCodeCount);
    std::sort(codes.begin(), codes.end(), [](const Cp932Code& a, const Cp932Code& b) { return a.cp932 < b.cp932; });
    return codes;
  }();
  auto by_code = [](const Cp932Code& entry, std::uint16_t c) { return entry.cp932 < c; };
  auto written = std::lower_bound(written_by_code.begin(), written_by_code.end(), code, by_code);
  if (written != written_by_code.end() && written->cp932 == code)
    return written->unicode;
  const Cp932Code* others_end = kCp932OtherCodes + kCp932OtherCodeCount;
  const Cp932Code* other = std::lower_bound(kCp932OtherCodes, others_end, code, by_code);
  return other != others_end && other->cp932 == code ? other->unicode : kNoCharacter;
}

bool is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc); }

bool is_trail_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0xfc && byte != 0x7f; }

// The single bytes beyond ASCII as Windows reads them.
std::uint32_t single_byte_character(unsigned char byte) {
  if (byte >= 0xa1 && byte <= 0xdf)
    return 0xff61 + byte - 0xa1U;
  if (byte == 0x80)
    return 0x80;
  if (byte == 0xa0)
    return 0xf8f0;
  if (byte >= 0xfd)
    return 0xf8f1 + byte - 0xfdU;
  return kNoCharacter;
}

}  // namespace

Cp932Character first_cp932_character(std::string_view cp932) {
  auto first = static_cast<unsigned char>(cp932[0]);
  if (first < 0x80)
    return {first, 1};
  if (!is_lead_byte(first))
    return {single_byte_character(first), 1};
  if (cp932.size() < 2 || !is_trail_byte(static_cast<unsigned char>(cp932[1])))
    return {kNoCharacter, 1};
  std::uint32_t code =
      double_byte_character(static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(cp932[1])));
  return {code, 2};
}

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

}  // namespace v1
}  // namespace chtconv
