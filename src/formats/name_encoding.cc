#include "formats/name_encoding.h"

#include "formats/utf8.h"

namespace chtconv {

namespace {

bool is_single_byte_character(unsigned char c) { return c < 0x80 || (c >= 0xa1 && c <= 0xdf); }

bool is_lead_byte(unsigned char c) {
  return (c >= 0x81 && c <= 0x84) || (c >= 0x87 && c <= 0x9f) || (c >= 0xe0 && c <= 0xea) || c == 0xed || c == 0xee ||
         (c >= 0xf0 && c <= 0xfc);
}

bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfc); }

// A character that UTF-8 writes in three bytes and a Japanese name holds:
// punctuation and symbols (U+2000 to U+2BFF), CJK punctuation and kana
// (U+3000 to U+30FF), the unified ideographs (U+4E00 to U+9FFF) and the
// full-width forms (U+FF00 to U+FFEF).  CP932 bytes that read as UTF-8
// read as scattered code points, which seldom all fall here.
bool is_japanese_in_three_bytes(std::uint32_t code) {
  return (code >= 0x2000 && code <= 0x2bff) || (code >= 0x3000 && code <= 0x30ff) ||
         (code >= 0x4e00 && code <= 0x9fff) || (code >= 0xff00 && code <= 0xffef);
}

// Whether the well-formed UTF-8 text reads as a name written in UTF-8: at
// least one character beyond ASCII, and each such one Japanese in three
// bytes or beyond U+FFFF.
bool reads_as_japanese_utf8(std::string_view text) {
  bool beyond_ascii = false;
  while (!text.empty()) {
    Utf8Character c = first_utf8_character(text);
    text.remove_prefix(c.length);
    if (c.code < 0x80)
      continue;
    if (c.length == 2 || (c.length == 3 && !is_japanese_in_three_bytes(c.code)))
      return false;
    beyond_ascii = true;
  }
  return beyond_ascii;
}

}  // namespace

bool is_cp932_text(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (is_single_byte_character(c))
      continue;
    if (!is_lead_byte(c) || i + 1 == bytes.size() || !is_trail_byte(static_cast<unsigned char>(bytes[i + 1])))
      return false;
    ++i;
  }
  return true;
}

bool is_utf8_name(std::string_view bytes) {
  if (!is_well_formed_utf8(bytes))
    return false;
  return !is_cp932_text(bytes) || reads_as_japanese_utf8(bytes);
}

}  // namespace chtconv
