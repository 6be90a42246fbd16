#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

#include "platform/files/file_system.h"
#include "test_support.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class PatternTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternTest, Matches) {
  EXPECT_EQ(pattern_matches(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " against " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    ::testing::Values(MatchCase{"*", "", true}, MatchCase{"*", ".", true}, MatchCase{"*.cht", "game.cht", true},
                      MatchCase{"*.cht", "game.CHT", true}, MatchCase{"*.CHT", "Game.cht", true},
                      MatchCase{"*.cht", "game.chtx", false}, MatchCase{"*.cht", ".cht", true},
                      MatchCase{"g*e.cht", "ge.cht", true}, MatchCase{"g*e.cht", "gaaae.cht", true},
                      MatchCase{"g*e.cht", "gaaa.cht", false}, MatchCase{"a?c", "abc", true},
                      MatchCase{"a?c", "ac", false}, MatchCase{"a?c", "abbc", false}, MatchCase{"*a*a*a", "aaaa", true},
                      MatchCase{"*a*b", "aaaaaaaaaaaaaaaac", false}, MatchCase{"[ab]*", "a1", false},
                      MatchCase{"[ab]*", "[ab]1", true}, MatchCase{"\xe9*", "\xc9x", false}, MatchCase{"**", "x", true},
                      // '?' is one character: a whole UTF-8 sequence, or a byte
                      // that begins none (é as two bytes, ー and ム as three, an
                      // emoji as four).
                      MatchCase{"a?c",
                                "a\xc3\xa9"
                                "c",
                                true},
                      MatchCase{"a??c",
                                "a\xc3\xa9"
                                "c",
                                false},
                      MatchCase{"*\xe3\x83\xbc?.cht", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.cht", true},
                      MatchCase{"a?c",
                                "a\xf0\x9f\x98\x80"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xe9"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xc3"
                                "c",
                                true},
                      // The first and last ASCII letters, without regard to case.
                      MatchCase{"a", "A", true}, MatchCase{"z", "Z", true},
                      // The first and last characters of the lead bytes' ranges.
                      MatchCase{"a?c",
                                "a\xc2\xa9"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xdf\xbf"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xe0\xa0\x80"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xed\x9f\xbf"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xef\xbf\xbd"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xf0\x90\x80\x80"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xf4\x8f\xbf\xbf"
                                "c",
                                true},
                      // An overlong form, an encoded surrogate, a code beyond
                      // U+10FFFF and a byte that begins no sequence are no
                      // character: their bytes count one by one.
                      MatchCase{"a??c",
                                "a\xc0\x80"
                                "c",
                                true},
                      MatchCase{"a?c",
                                "a\xed\xa0\x80"
                                "c",
                                false},
                      MatchCase{"a???c",
                                "a\xed\xa0\x80"
                                "c",
                                true},
                      MatchCase{"a????c",
                                "a\xf0\x8f\xbf\xbf"
                                "c",
                                true},
                      MatchCase{"a????c",
                                "a\xf4\x90\x80\x80"
                                "c",
                                true},
                      MatchCase{"a????c",
                                "a\xf5\x80\x80\x80"
                                "c",
                                true},
                      // '*' gives back whole characters: no match ends inside one.
                      MatchCase{"*\xa9", "\xc3\xa9", false}, MatchCase{"*?", "\xc3\xa9", true}));

TEST(PatternListing, SortsByBytesKeepsEveryKindAndTheDirectoryPart) {
  ScratchDirectory scratch;
  make_directory(scratch / "sub");
  for (const char* name : {"b.cht", "B.txt", "a.CHT", ".h.cht"})
    write_file(scratch / ("sub/" + std::string(name)), "");
  make_directory(scratch / "sub/dir.cht");

  PatternListing listing = list_matching_entries(system_file_system(), scratch / "sub/*.cht");
  EXPECT_EQ(listing.directory, scratch.path() + "/sub/");
  EXPECT_EQ(listing.names, (std::vector<std::string>{".h.cht", "a.CHT", "b.cht", "dir.cht"}));

  PatternListing everything = list_matching_entries(system_file_system(), scratch / "sub/*");
  EXPECT_EQ(everything.names.front(), ".");
  EXPECT_EQ(everything.names[1], "..");
}

TEST(PatternListing, UnlistableDirectoryGivesNothing) {
  EXPECT_TRUE(list_matching_entries(system_file_system(), "/nonexistent-chtconv/*").names.empty());
  EXPECT_FALSE(system_file_system().list_directory("/nonexistent-chtconv/", [](std::string_view) {}));
}

}  // namespace
