#include "platform/console/cp932_slices.h"

#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

// A text longer than the slices it is encoded in comes out whole: no
// character is cut where one slice ends, and bytes that begin no character
// still end the text, one '?' each.
TEST(Console, LongTextsComeOutWholeInCodePage932) {
  const std::string game = "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0";  // ゲーム
  const std::string game_cp932 = "\x83Q\x81[\x83\x80";
  const std::pair<std::string, std::string> cases[] = {
      {std::string(300, 'a'), std::string(300, 'a')},
      {std::string(255, 'a') + repeated(game, 40), std::string(255, 'a') + repeated(game_cp932, 40)},
      {repeated(game, 100), repeated(game_cp932, 100)},
      {"\xe3" + std::string(300, '\x82'), std::string(301, '?')},
  };
  for (const auto& [utf8, expected] : cases) {
    std::string written;
    write_in_cp932_slices(utf8, [&written](std::string_view bytes) { written += bytes; });
    EXPECT_EQ(written, expected) << utf8.size() << " bytes";
  }
}

}  // namespace
