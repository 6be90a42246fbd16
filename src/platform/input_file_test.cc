#include "platform/input_file.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "test_support.h"

namespace {

TEST(InputFileTest, BinaryModeKeepsCrLf) {
  ScratchDirectory scratch;
  write_file(scratch / "b", "a\r\nb\r");
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), scratch / "b"));
  char bytes[8];
  EXPECT_EQ(std::string(bytes, input.read(bytes, sizeof bytes)), "a\r\nb\r");
}

TEST(InputFileTest, DirectoryCannotBeOpened) {
  ScratchDirectory scratch;
  InputFile input;
  EXPECT_FALSE(input.open(system_file_system(), scratch.path()));
  // An input that is not open reads as empty.
  char bytes[8];
  EXPECT_EQ(input.read(bytes, sizeof bytes), 0u);
}

}  // namespace
