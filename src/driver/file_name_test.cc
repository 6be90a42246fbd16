#include "driver/file_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  const char* stem;
  const char* extension;
  bool no_stem;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, SplitsTheLastComponent) {
  const NameCase& c = GetParam();
  SplitName split = split_name(c.name);
  EXPECT_EQ(split.stem, c.stem) << c.name;
  EXPECT_EQ(split.extension, c.extension) << c.name;
  EXPECT_EQ(split.no_stem, c.no_stem) << c.name;
}

// Only ASCII letters of the extension are upper-cased: the stem keeps its
// case, a byte beyond ASCII stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(NameCase{"game.cht", "game", ".CHT", false}, NameCase{"game", "game", "", false},
                      NameCase{"game.txt.cht", "game", ".TXT.CHT", false}, NameCase{".cht", "", ".CHT", true},
                      NameCase{"..", "", "..", true}, NameCase{"./game.cht", "./game", ".CHT", false},
                      NameCase{"../game.cht", "../game", ".CHT", false},
                      NameCase{"my.dir/game.cht", "my.dir/game", ".CHT", false},
                      NameCase{"my.dir/game", "my.dir/game", "", false}, NameCase{"sub/.x.cht", "sub/", ".X.CHT", true},
                      NameCase{"sub/", "sub/", "", false}, NameCase{"", "", "", false},
                      NameCase{"Game.cHt\xe9z~", "Game", ".CHT\xe9Z~", false}));

}  // namespace
