#include "formats/cp932.h"

#include <string>

#include <gtest/gtest.h>

namespace chtconv {
namespace {

std::string cp932_of(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(static_cast<std::size_t>(write_cp932(out.data(), utf8) - out.data()));
  return out;
}

TEST(Cp932, ConvertsAsWindowsDoesWithoutBestFit) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain \\~", "plain \\~"},
      {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0", "\x83Q\x81[\x83\x80"},  // ゲーム
      {"\xe5\xad\x98", "\x91\xb6"},                                    // 存
      {"\xef\xbd\xb1", "\xb1"},                                        // ｱ, half-width
      {"\xef\xbd\xa1", "\xa1"},                                        // ｡, the first half-width
      {"\xef\xbe\x9f", "\xdf"},                                        // ﾟ, the last
      // Characters the code page lacks, which a best fit would give look-alikes.
      {"Caf\xc3\xa9", "Caf?"},
      {"\xc2\xa5", "?"},          // ¥
      {"\xe3\x80\x9c", "?"},      // 〜 (the code page's wave dash is ～)
      {"\xef\xbd\x9e", "\x81`"},  // ～
      {"\xea\xb0\x80", "?"},      // 가
      {"a\xf0\x9f\x98\x80"
       "b",
       "a?b"},  // beyond the basic plane: one '?'
      // Where the code page has two codes, the one Windows writes: IBM's
      // extension for ⅰ and 纊, NEC's row for Ⅰ and ㈱, the standard row for ∵.
      {"\xe2\x85\xb0", "\xfa\x40"},
      {"\xe7\xba\x8a", "\xfa\x5c"},
      {"\xe2\x85\xa0", "\x87\x54"},
      {"\xe3\x88\xb1", "\x87\x8a"},
      {"\xe2\x88\xb5", "\x81\xe6"},
      // The user-defined area, by its rule, and the bytes with code points
      // of their own.
      {"\xee\x80\x80", "\xf0\x40"},  // U+E000
      {"\xee\x80\xbe", "\xf0\x7e"},  // U+E03E
      {"\xee\x80\xbf", "\xf0\x80"},  // U+E03F
      {"\xee\x82\xbc", "\xf1\x40"},  // U+E0BC
      {"\xee\x9d\x97", "\xf9\xfc"},  // U+E757
      {"\xee\x9d\x98", "?"},         // U+E758
      {"\xc2\x80", "\x80"},
      {"\xef\xa3\xb0\xef\xa3\xb3", "\xa0\xff"},  // U+F8F0, U+F8F3
      {"\xef\xa3\xb1", "\xfd"},                  // U+F8F1
      // Bytes that are not UTF-8: one '?' each.
      {"\xff", "?"},
      {"\xc0\xaf", "??"},       // an overlong '/'
      {"\xed\xa0\x80", "???"},  // a surrogate
      {"\xe3\x82", "??"},       // cut short
  };
  for (auto [utf8, cp932] : cases)
    EXPECT_EQ(cp932_of(utf8), cp932) << utf8;
}

}  // namespace
}  // namespace chtconv
