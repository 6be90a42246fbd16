// Reading on POSIX systems: a read that fails ends the input as a failure,
// never as its end and never by asking again.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "child_process_posix.h"
#include "platform/files/file_system.h"
#include "platform/files/input_file.h"
#include "test_support.h"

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

enum class Source { kFile, kPipe };

// With standard input closed, descriptor 0 is the first one free (the
// folder the name is walked from, or the file read): the file is read and
// closed as any other, and nothing is left in descriptor 0.  A pipe is
// opened when first read, and the errno left by a call before (here EINTR)
// does not make it open again.
TEST(InputFilePosix, DescriptorZeroIsReadAndClosedAsAnyOther) {
  for (Source source : {Source::kFile, Source::kPipe}) {
    SCOPED_TRACE(source == Source::kFile ? "a file" : "a pipe");
    ScratchDirectory scratch;
    std::string name = scratch / "source";
    if (source == Source::kFile)
      write_file(name, "bytes");
    else if (mkfifo(name.c_str(), 0600) != 0)
      GTEST_SKIP() << "no named pipes in " << scratch.path() << ": " << std::strerror(errno);
    int status = wait_status_of_child([&] {
      // A writer held open here, so that the pipe opens at once and its
      // bytes wait in it.
      int writer = source == Source::kPipe ? ::open(name.c_str(), O_RDWR | O_CLOEXEC) : -1;
      if (source == Source::kPipe && (writer < 0 || ::write(writer, "bytes", 5) != 5))
        return 2;
      close(0);
      {
        InputFile input;
        if (!input.open(system_file_system(), name))
          return 3;
        errno = EINTR;
        std::span<char> read = input.buffered();
        if (std::string(read.data(), read.size()) != "bytes")
          return 4;
      }
      return fcntl(0, F_GETFD) >= 0 ? 6 : 0;
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    // 2: no writer, 3: not opened, 4: not read, 6: not closed.
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A named pipe removed between its open and its first read is a failed
// read, not a wait.
TEST(InputFilePosix, PipeGoneBeforeItsFirstReadIsAFailure) {
  ScratchDirectory scratch;
  std::string name = scratch / "pipe";
  if (mkfifo(name.c_str(), 0600) != 0)
    GTEST_SKIP() << "no named pipes in " << scratch.path() << ": " << std::strerror(errno);
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), name));
  ASSERT_EQ(unlink(name.c_str()), 0);
  EXPECT_TRUE(input.buffered().empty());
  EXPECT_TRUE(input.failed());
}

}  // namespace
