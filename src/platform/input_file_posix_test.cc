// Reading on POSIX systems: a read that fails ends the input as a failure,
// never as its end and never by asking again.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/input_file.h"

namespace {

// Linux's /proc/self/mem is a regular file whose first bytes, never mapped
// in a process, cannot be read (EIO).
TEST(InputFilePosix, ReadThatFailsIsAFailure) {
  int probe = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (probe < 0)
    GTEST_SKIP() << "no /proc/self/mem to read from";
  char byte = 0;
  bool fails = pread(probe, &byte, 1, 0) < 0;
  close(probe);
  if (!fails)
    GTEST_SKIP() << "/proc/self/mem reads at its start here";
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), "/proc/self/mem"));
  char bytes[8];
  EXPECT_EQ(input.read(bytes, sizeof bytes), 0u);
  EXPECT_TRUE(input.failed());
}

}  // namespace
