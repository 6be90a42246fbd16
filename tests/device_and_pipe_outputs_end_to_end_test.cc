// An output name that is not a regular file, a device or a named pipe,
// reached directly or through a symbolic link, is written in place: it stays
// what it was, and what the program writes goes into it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const std::string kCheatFile = example_cheat_file();
constexpr auto kLongestRun = std::chrono::seconds(20);

// An output of the export of kCheatFile as x.cht into a plain folder.
std::string plain_export(const std::string& name) {
  ScratchDirectory plain;
  write_file(plain / "x.cht", kCheatFile);
  run_chtconv(plain.path(), {"x.cht"});
  return read_file(plain / name);
}

// Runs the converter, killed should it not end in time (an open or a write
// that blocks), so that the test itself never hangs.
RunResult run_bounded(const std::string& directory, const std::vector<std::string>& arguments) {
  RunningChtconv running = start_chtconv(directory, arguments);
  auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  for (;;) {
    siginfo_t info{};
    // Looked at without reaping it: finish_chtconv does that.
    if (waitid(P_PID, static_cast<id_t>(running.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == running.pid)
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(running.pid, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return finish_chtconv(running);
}

std::string read_available(int fd) {
  std::string bytes;
  char block[4096];
  for (ssize_t got = read(fd, block, sizeof block); got > 0; got = read(fd, block, sizeof block))
    bytes.append(block, static_cast<std::size_t>(got));
  return bytes;
}

std::string link_target(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? std::string("<not a link>") : std::string(target, static_cast<std::size_t>(length));
}

std::vector<std::string> hidden_names(const std::string& directory) {
  std::vector<std::string> hidden;
  for (const std::string& name : directory_entries(directory))
    if (name.starts_with("."))
      hidden.push_back(name);
  return hidden;
}

TEST(SpecialOutputEndToEnd, NamedPipeAsWorkFileIsWrittenInPlace) {
  ScratchDirectory scratch;
  write_file(scratch / "x.cht", kCheatFile);
  ASSERT_EQ(mkfifo((scratch / "x__1.wrk").c_str(), 0644), 0);
  // Held open for reading and writing, the pipe lets the program's open go
  // through at once, and holds its few hundred bytes until read.
  int pipe_end = open((scratch / "x__1.wrk").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe_end, 0) << std::strerror(errno);
  RunResult result = run_bounded(scratch.path(), {"x.cht"});
  std::string piped = read_available(pipe_end);
  close(pipe_end);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + exported("x.CHT", "x"));
  EXPECT_EQ(piped, plain_export("x__1.wrk"));
  struct stat info {};
  ASSERT_EQ(lstat((scratch / "x__1.wrk").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe was replaced";
  EXPECT_EQ(read_file(scratch / "x__1.txt"), plain_export("x__1.txt"));
  EXPECT_EQ(hidden_names(scratch.path()), std::vector<std::string>{});
}

struct DeviceCase {
  const char* title;
  bool through_link;  // x__1.txt a symbolic link to the device, or the device itself
};

class DeviceOutputTest : public ::testing::TestWithParam<DeviceCase> {};

// The null device for the test: as root a node of its own in the scratch
// folder, so that a program that replaced it would harm nothing else; for
// other users the system's, which they cannot replace.  Empty, with the
// reason in *why, where there is none to use.
std::string null_device(const ScratchDirectory& scratch, bool through_link, std::string* why) {
  if (geteuid() != 0) {
    if (!through_link) {
      *why = "only root can make a device node in the scratch folder";
      return "";
    }
    if (access("/dev", W_OK) == 0) {
      *why = "this user may write /dev, so the test would risk the system's /dev/null";
      return "";
    }
    return "/dev/null";
  }
  std::string node = scratch / "null";
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    *why = std::string("root may not make device nodes here: ") + std::strerror(errno);
    return "";
  }
  int fd = open(node.c_str(), O_WRONLY);
  if (fd < 0) {
    *why = std::string("the scratch folder's file system does not open devices (nodev): ") + std::strerror(errno);
    return "";
  }
  close(fd);
  return node;
}

TEST_P(DeviceOutputTest, DeviceIsWrittenInPlaceAndStaysADevice) {
  const DeviceCase& c = GetParam();
  ScratchDirectory scratch;
  std::string why;
  std::string device = null_device(scratch, c.through_link, &why);
  if (device.empty())
    GTEST_SKIP() << why;
  write_file(scratch / "x.cht", kCheatFile);
  std::string output = scratch / "x__1.txt";
  if (c.through_link)
    ASSERT_EQ(symlink(device.c_str(), output.c_str()), 0);
  else
    ASSERT_EQ(rename(device.c_str(), output.c_str()), 0);
  std::string reached = c.through_link ? device : output;

  RunResult result = run_bounded(scratch.path(), {"x.cht"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + exported("x.CHT", "x"));
  if (c.through_link) {
    EXPECT_EQ(link_target(output), device);
  }
  struct stat info {};
  ASSERT_EQ(lstat(reached.c_str(), &info), 0) << reached;
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << reached << " is no longer a device";
  EXPECT_EQ(info.st_rdev, makedev(1, 3)) << reached;
  EXPECT_EQ(read_file(scratch / "x__1.wrk"), plain_export("x__1.wrk"));
  EXPECT_EQ(hidden_names(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, DeviceOutputTest,
                         ::testing::Values(DeviceCase{"ThroughASymbolicLink", true}, DeviceCase{"Itself", false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
