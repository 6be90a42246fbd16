#include "driver/file_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  std::size_t stem_length;
  bool begins_with_dot;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, SplitsTheLastComponent) {
  EXPECT_EQ(stem_length(GetParam().name), GetParam().stem_length) << GetParam().name;
  EXPECT_EQ(last_component_begins_with_dot(GetParam().name), GetParam().begins_with_dot) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(NameCase{"game.cht", 4, false}, NameCase{"game", 4, false},
                                           NameCase{"game.txt.cht", 4, false}, NameCase{".cht", 0, true},
                                           NameCase{"..", 0, true}, NameCase{"./game.cht", 6, false},
                                           NameCase{"../game.cht", 7, false}, NameCase{"my.dir/game.cht", 11, false},
                                           NameCase{"my.dir/game", 11, false}, NameCase{"sub/.x.cht", 4, true},
                                           NameCase{"sub/", 4, false}, NameCase{"", 0, false}));

TEST(FileName, UpperCasesOnlyAsciiLettersFromTheExtension) {
  std::string name = "game.cHt\xe9z~";
  upper_case_ascii_from(name, 4);
  EXPECT_EQ(name, "game.CHT\xe9Z~");
  std::string stem_kept = "dir.x/game.txt";
  upper_case_ascii_from(stem_kept, stem_length(stem_kept));
  EXPECT_EQ(stem_kept, "dir.x/game.TXT");
}

}  // namespace
