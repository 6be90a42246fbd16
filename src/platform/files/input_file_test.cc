#include "platform/files/input_file.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/files/file_system.h"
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
  EXPECT_TRUE(input.buffered().empty());
}

// Reads of any sizes, some through the buffer and some past it, and bytes
// taken from the buffer in place, give the file's bytes in order: a large
// read first takes what the buffer holds.
struct Step {
  std::size_t size;
  bool in_place = false;  // taken from buffered() and consumed
};

TEST(InputFileTest, ReadsOfAnySizeGiveTheBytesInOrder) {
  std::string content;
  for (int i = 0; i < 1000; ++i)
    content += static_cast<char>('a' + i % 26);
  const std::vector<std::vector<Step>> cases = {
      {{10}, {2000}}, {{1001}, {3}, {2000}}, {{1}, {1}, {1000}, {5}}, {{999}, {999}}, {{5, true}, {2000}}};
  for (const std::vector<Step>& steps : cases) {
    MemoryFileSystem files({{"f", content}});
    InputFile input;
    ASSERT_TRUE(input.open(files, "f"));
    std::string read;
    std::string said;
    for (const Step& step : steps) {
      said += std::to_string(step.size) + (step.in_place ? " in place, " : ", ");
      if (step.in_place) {
        std::span<char> ahead = input.buffered();
        std::size_t taken = std::min(step.size, ahead.size());
        read.append(ahead.data(), taken);
        input.consume(taken);
        continue;
      }
      std::string part(step.size, '\0');
      part.resize(input.read(part.data(), step.size));
      read += part;
    }
    EXPECT_EQ(read, content) << "reads of " << said;
  }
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
