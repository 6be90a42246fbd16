#include "platform/files/recorded_name.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordedName, IsTheUnicodeNameInCodePage932) {
  const std::pair<const char*, const char*> cases[] = {
      // ゲーム in UTF-8, the program's form of a Windows name.
      {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.CHT", "\x83Q\x81[\x83\x80.CHT"},
      // Characters code page 932 lacks: the Hangul syllable 가, and é, which
      // a best fit would show as e.
      {"\xea\xb0\x80.CHT", "?.CHT"},
      {"Caf\xc3\xa9.CHT", "Caf?.CHT"},
      // A character beyond the basic plane (a surrogate pair) is one '?'.
      {"a\xf0\x9f\x98\x80"
       "b.CHT",
       "a?b.CHT"},
      {"plain.CHT", "plain.CHT"},
  };
  for (auto [name, recorded] : cases)
    EXPECT_EQ(recorded_name(name), recorded) << name;
}

}  // namespace
