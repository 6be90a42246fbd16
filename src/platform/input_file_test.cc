#include "platform/input_file.h"

#include <string>

#include <gtest/gtest.h>

#include "memory_file_system.h"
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

struct FailedReadCase {
  const char* title;
  std::size_t read_size;  // of each read: under the buffer's size, or over
};

class FailedReadTest : public ::testing::TestWithParam<FailedReadCase> {};

// Once a read has failed, the reads after it give nothing, though the disk
// might give the bytes that follow: a reader must never be handed a file
// with a gap in it.
TEST_P(FailedReadTest, NothingIsReadAfterAFailedRead) {
  MemoryFileSystem files({{"f", std::string(64, 'x')}});
  InputFile input;
  ASSERT_TRUE(input.open(files, "f"));
  files.fail_operation_at(1);
  std::string bytes(GetParam().read_size, '\0');
  EXPECT_EQ(input.read(bytes.data(), bytes.size()), 0u);
  EXPECT_TRUE(input.failed());
  EXPECT_EQ(input.read(bytes.data(), bytes.size()), 0u);
  EXPECT_TRUE(input.buffered().empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, FailedReadTest,
                         ::testing::Values(FailedReadCase{"Buffered", 4}, FailedReadCase{"Straight", 1000}),
                         [](const ::testing::TestParamInfo<FailedReadCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
