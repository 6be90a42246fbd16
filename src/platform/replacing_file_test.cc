#include "platform/replacing_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/input_file.h"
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

// A file that could not be started takes nothing more and never commits,
// however much is written to it.
TEST(ReplacingFileTest, FileThatCouldNotBeCreatedTakesNothing) {
  ScratchDirectory scratch;
  write_file(scratch / "in", "input");
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), scratch / "in"));
  ReplacingFile file;
  EXPECT_FALSE(file.create(system_file_system(), scratch / "missing/out"));
  file.write(std::string(std::size_t{3} * 1024 * 1024, 'q'));
  EXPECT_EQ(file.writable(1), nullptr);
  EXPECT_FALSE(file.append_rest_of(input));
  file.overwrite_at(0, "x");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"in"});
}

TEST(ReplacingFileTest, AppendingAnInputThatIsNotOpenFails) {
  ScratchDirectory scratch;
  InputFile input;
  EXPECT_FALSE(input.open(system_file_system(), scratch / "missing"));
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  EXPECT_FALSE(file.append_rest_of(input));
}

}  // namespace
