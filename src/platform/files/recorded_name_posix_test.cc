#include "platform/files/recorded_name.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordedName, IsAUtf8NameInCodePage932AndAnyOtherNameAsItIs) {
  const std::pair<const char*, const char*> cases[] = {
      // ゲーム in UTF-8, and in Shift-JIS bytes, which are no UTF-8.
      {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.CHT", "\x83Q\x81[\x83\x80.CHT"},
      {"\x83Q\x81[\x83\x80.CHT", "\x83Q\x81[\x83\x80.CHT"},
      // Characters code page 932 lacks: é (no look-alike e), 가, and one
      // beyond the basic plane, each one '?'.
      {"Caf\xc3\xa9.CHT", "Caf?.CHT"},
      {"\xea\xb0\x80.CHT", "?.CHT"},
      {"a\xf0\x9f\x98\x80"
       "b.CHT",
       "a?b.CHT"},
      // One byte that is no UTF-8 keeps the whole name as its bytes.
      {"Caf\xc3\xa9\xe9.CHT", "Caf\xc3\xa9\xe9.CHT"},
      {"plain.CHT", "plain.CHT"},
  };
  for (auto [name, recorded] : cases)
    EXPECT_EQ(recorded_name(name), recorded) << name;
}

}  // namespace
