#include "formats/name_encoding.h"

#include "platform/utf8.h"

namespace chtconv {

namespace {

bool is_single_byte_character(unsigned char c) { return c < 0x80 || (c >= 0xa1 && c <= 0xdf); }

bool is_lead_byte(unsigned char c) {
  return (c >= 0x81 && c <= 0x84) || (c >= 0x87 && c <= 0x9f) || (c >= 0xe0 && c <= 0xea) || c == 0xed || c == 0xee ||
         (c >= 0xf0 && c <= 0xfc);
}

bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfc); }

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

bool is_utf8_not_cp932(std::string_view bytes) { return !is_cp932_text(bytes) && is_well_formed_utf8(bytes); }

}  // namespace chtconv
