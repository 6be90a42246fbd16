// What replacing a file does that only POSIX systems have: signals that end
// the program part way, unnamed temporary files, symbolic links.
#include <csignal>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "platform/replacing_file.h"
#include "test_support.h"

namespace {

struct InterruptCase {
  const char* title;
  bool unnamed;
  int signal;
};

class ReplacingFileInterruptTest : public ::testing::TestWithParam<InterruptCase> {};

// A child process writes a file and is ended by the signal part way: the
// handler removes a named temporary file, and an unnamed one never
// appears, whatever ends the process.
TEST_P(ReplacingFileInterruptTest, LeavesNoTemporaryFile) {
  const InterruptCase& c = GetParam();
  ScratchDirectory scratch;
  write_file(scratch / "out", "old");
  pid_t child = fork();
  if (child == 0) {
    std::unique_ptr<FileSystem> files = make_posix_file_system(c.unnamed);
    if (c.unnamed && !posix_writes_unnamed_files_in(scratch.path()))
      _exit(5);
    ReplacingFile file;
    if (!file.create(*files, scratch / "out"))
      _exit(3);
    file.write(std::string(300000, 'x'));
    raise(c.signal);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 5)
    GTEST_SKIP() << "the scratch folder's file system has no unnamed files";
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(read_file(scratch / "out"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ReplacingFileInterruptTest,
    ::testing::Values(InterruptCase{"NamedInt", false, SIGINT}, InterruptCase{"NamedTerm", false, SIGTERM},
                      InterruptCase{"NamedHup", false, SIGHUP}, InterruptCase{"UnnamedKill", true, SIGKILL}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.title); });

TEST(ReplacingFileTest, NamedTemporaryFileIsRenamedIntoPlace) {
  ScratchDirectory scratch;
  std::unique_ptr<FileSystem> files = make_posix_file_system(false);
  ReplacingFile file;
  ASSERT_TRUE(file.create(*files, scratch / "out"));
  file.write("named");
  EXPECT_EQ(directory_entries(scratch.path()).size(), 1u) << "the hidden temporary file";
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(read_file(scratch / "out"), "named");
}

TEST(ReplacingFileTest, LoopOfLinksIsAFailure) {
  ScratchDirectory scratch;
  ASSERT_EQ(symlink("b", (scratch / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (scratch / "b").c_str()), 0);
  ReplacingFile file;
  EXPECT_FALSE(file.create(system_file_system(), scratch / "a"));
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
