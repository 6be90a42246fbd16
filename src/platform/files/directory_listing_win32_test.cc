#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

namespace {

// Letters compare as the file system compares names: every letter of
// Unicode without regard to case, so that a pattern finds what a single
// name finds.
TEST(PatternWin32, LettersOfAllOfUnicodeMatchWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      // ａｂｃ* against ＡＢＣ.cht, full-width.
      {"\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83*", "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3.cht", true},
      // д against Д, é against É.
      {"\xd0\xb4.cht", "\xd0\x94.CHT", true},
      {"caf\xc3\xa9?cht", "CAF\xc3\x89.cht", true},
      // Different letters stay different.
      {"\xd0\xb4.cht", "\xd0\xb5.cht", false},
      {"GAME*", "game.cht", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pattern_matches(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

}  // namespace
