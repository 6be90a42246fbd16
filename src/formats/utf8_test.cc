#include "formats/utf8.h"

#include <gtest/gtest.h>

namespace chtconv {
namespace {

struct Utf8Case {
  std::string_view bytes;
  std::uint32_t code;
  std::size_t length;
};

// Each lead byte's bounds: the first and last character of every form, and
// the bytes just beyond them, which begin no character.
TEST(Utf8, ReadsTheFirstCharacterAtEveryBound) {
  const Utf8Case cases[] = {
      {"\x7f", 0x7f, 1},
      {"\x80", kNotUtf8, 1},
      {"\xc1\xbf", kNotUtf8, 1},  // overlong
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7ff, 2},
      {"\xc2\xc0", kNotUtf8, 1},
      {"\xc2", kNotUtf8, 1},          // cut short
      {"\xe0\x9f\xbf", kNotUtf8, 1},  // overlong
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xe0\xbf\xbf", 0xfff, 3},
      {"\xe0\xc0\x80", kNotUtf8, 1},
      {"\xe1\x80\x80", 0x1000, 3},
      {"\xec\xbf\xbf", 0xcfff, 3},
      {"\xed\x80\x80", 0xd000, 3},
      {"\xed\x9f\xbf", 0xd7ff, 3},
      {"\xed\xa0\x80", kNotUtf8, 1},  // a surrogate
      {"\xee\x80\x80", 0xe000, 3},
      {"\xef\xbf\xbf", 0xffff, 3},
      {"\xef\xc0\x80", kNotUtf8, 1},
      {"\xe3\x82\xb2", 0x30b2, 3},
      {"\xe3\x82", kNotUtf8, 1},  // cut short
      {"\xe3\x82"
       "z",
       kNotUtf8, 1},
      {"\xf0\x8f\xbf\xbf", kNotUtf8, 1},  // overlong
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf0\xbf\xbf\xbf", 0x3ffff, 4},
      {"\xf0\xc0\x80\x80", kNotUtf8, 1},
      {"\xf1\x80\x80\x80", 0x40000, 4},
      {"\xf3\xbf\xbf\xbf", 0xfffff, 4},
      {"\xf4\x80\x80\x80", 0x100000, 4},
      {"\xf4\x8f\xbf\xbf", 0x10ffff, 4},
      {"\xf4\x90\x80\x80", kNotUtf8, 1},  // beyond U+10FFFF
      {"\xf5\x80\x80\x80", kNotUtf8, 1},
      {"\xf0\x9f\x98", kNotUtf8, 1},  // cut short
  };
  for (const Utf8Case& c : cases) {
    Utf8Character character = first_utf8_character(c.bytes);
    EXPECT_EQ(character.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(character.length, c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, WellFormedOnlyWhenEveryCharacterIs) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"plain", true},
      {"a\xe3\x82\xb2\xf0\x9f\x98\x80", true},
      {"a\x80", false},
      {"\xe3\x82\xb2\xe3\x82", false},
  };
  for (auto [text, well_formed] : cases)
    EXPECT_EQ(is_well_formed_utf8(text), well_formed) << testing::PrintToString(text);
}

}  // namespace
}  // namespace chtconv
