#include "platform/recorded_name.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordedName, IsTheUnicodeNameInCodePage932) {
  // ゲーム in UTF-8, the program's form of a Windows name.
  EXPECT_EQ(recorded_name("\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.CHT"), "\x83Q\x81[\x83\x80.CHT");
  // A character code page 932 lacks (é is there; the Hangul syllable 가 is not).
  EXPECT_EQ(recorded_name("\xea\xb0\x80.CHT"), "?.CHT");
  EXPECT_EQ(recorded_name("plain.CHT"), "plain.CHT");
}

}  // namespace
