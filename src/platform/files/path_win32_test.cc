/*
 * Checks directory_length on Windows paths against a table of expected lengths.
 */
#include "platform/files/path.h"

#include <gtest/gtest.h>

namespace {

TEST(PathWin32, BothSeparatorsAndADrivePrefixMakeTheDirectoryPart) {
  // Lengths include the separator or colon: "C:\game.cht" gives 3, but "1:game.cht" 0, since a
  // drive must be a letter.
  const std::pair<const char*, std::size_t> cases[] = {
      {"game.cht", 0},
      {"sub\\game.cht", 4},
      {"sub/game.cht", 4},
      {"a\\b/c.cht", 4},
      {"C:game.cht", 2},
      {"C:\\game.cht", 3},
      {"\\\\host\\share\\g.cht", 13},
      {"my.dir\\game.cht", 7},
      {"1:game.cht", 0},
  };
  for (auto [path, length] : cases)
    EXPECT_EQ(directory_length(path), length) << path;
}

}  // namespace
