#include "platform/replacing_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "test_support.h"

namespace {

TEST(ReplacingFileTest, OldContentStaysUntilCommitAndNoTemporaryRemains) {
  ScratchDirectory scratch;
  write_file(scratch / "out", "old");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
    file.write("new");
    EXPECT_EQ(read_file(scratch / "out"), "old");
  }
  EXPECT_EQ(read_file(scratch / "out"), "old");
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});

  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  file.write("new content");
  file.overwrite_at(0, "N");
  file.write(" appended");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(scratch / "out"), "New content appended");
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});
}

TEST(ReplacingFileTest, WritesLargerThanTheBuffer) {
  ScratchDirectory scratch;
  std::string big(3 * 1024 * 1024 + 17, 'q');
  big[12345] = 'z';
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "big"));
  file.write("a");
  file.write(big);
  file.write("b");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(scratch / "big"), "a" + big + "b");
}

}  // namespace
