#include "platform/files/write_behind.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "memory_file_system.h"

namespace {

enum class Failure { kNone, kError, kNoMemory };

struct WriteCase {
  const char* title;
  Failure failure;
  bool written;
};

class WriteBehindTest : public ::testing::TestWithParam<WriteCase> {};

// Whatever ends the write on the other thread, an error or a throw, the
// wait tells it: a file whose bytes did not all go out must not be named.
TEST_P(WriteBehindTest, WaitTellsHowTheWriteEnded) {
  MemoryFileSystem files;
  std::unique_ptr<PendingFile> file = files.create_replacing("f", nullptr);
  ASSERT_NE(file, nullptr);
  if (GetParam().failure == Failure::kError)
    files.fail_operation_at(1);
  if (GetParam().failure == Failure::kNoMemory)
    files.refuse_memory_at(1);
  const std::string bytes = "bytes written behind";
  WorkerPool pool(1, 1);
  WriteBehind behind;
  behind.start(*file, bytes.data(), bytes.size(), &pool);
  EXPECT_EQ(behind.wait(), GetParam().written);
  // A failure stays told.
  EXPECT_EQ(behind.wait(), GetParam().written);
  if (GetParam().written) {
    ASSERT_TRUE(file->complete());
    ASSERT_TRUE(file->give_name());
    EXPECT_EQ(files.files().at("f"), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WriteBehindTest,
                         ::testing::Values(WriteCase{"Written", Failure::kNone, true},
                                           WriteCase{"WriteFailed", Failure::kError, false},
                                           WriteCase{"NoMemoryToWrite", Failure::kNoMemory, false}),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.title); });

}  // namespace
