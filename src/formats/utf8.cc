#include "formats/utf8.h"

namespace chtconv {
inline namespace v1 {

namespace {

struct Utf8Form {
  std::size_t length;
  // The bounds of the second byte, which rule out overlong forms,
  // surrogates and codes beyond U+10FFFF; later bytes are 80 to BF.
  unsigned char second_low;
  unsigned char second_high;
};

// What the first byte of a character allows; length 0 for a byte that
// begins none.
Utf8Form form_begun_by(unsigned char first) {
  if (first < 0x80)
    return {1, 0, 0};
  if (first >= 0xc2 && first <= 0xdf)
    return {2, 0x80, 0xbf};
  if (first == 0xe0)
    return {3, 0xa0, 0xbf};
  if (first == 0xed)
    return {3, 0x80, 0x9f};
  if (first >= 0xe1 && first <= 0xef)
    return {3, 0x80, 0xbf};
  if (first == 0xf0)
    return {4, 0x90, 0xbf};
  if (first >= 0xf1 && first <= 0xf3)
    return {4, 0x80, 0xbf};
  if (first == 0xf4)
    return {4, 0x80, 0x8f};
  return {0, 0, 0};
}

}  // namespace

Utf8Character first_utf8_character(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  Utf8Form form = form_begun_by(byte(0));
  if (form.length == 1)
    return {byte(0), 1};
  if (form.length == 0 || form.length > text.size() || byte(1) < form.second_low || byte(1) > form.second_high)
    return {kNotUtf8, 1};
  std::uint32_t code = byte(0) & (0x7fU >> form.length);
  for (std::size_t i = 1; i < form.length; ++i) {
    if ((byte(i) & 0xc0) != 0x80)
      return {kNotUtf8, 1};
    code = (code << 6) | (byte(i) & 0x3fU);
  }
  return {code, form.length};
}

bool is_well_formed_utf8(std::string_view text) {
  while (!text.empty()) {
    Utf8Character character = first_utf8_character(text);
    if (character.code == kNotUtf8)
      return false;
    text.remove_prefix(character.length);
  }
  return true;
}

}  // namespace v1
}  // namespace chtconv
