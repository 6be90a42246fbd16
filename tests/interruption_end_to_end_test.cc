// A run interrupted while it writes a large file, by every signal that
// ends it: the files it was replacing keep their bytes and no temporary
// file is left behind, SIGKILL included.

#include <csignal>
#include <functional>
#include <map>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "test_support.h"

namespace {

// Each file by its size and a hash of its bytes: files of megabytes are
// compared without a failure ever printing them.
using Files = std::map<std::string, std::pair<std::size_t, std::size_t>>;

Files files_in(const std::string& directory) {
  Files files;
  for (const std::string& name : directory_entries(directory)) {
    std::string bytes = read_file(std::string(directory).append("/").append(name));
    files[name] = {bytes.size(), std::hash<std::string>()(bytes)};
  }
  return files;
}

// The files the process holds open for writing in the directory that are
// not among the files there: its temporary files, named or not.
int temporary_files_written(int pid, const std::string& directory) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = opendir(fds.c_str());
  if (listing == nullptr)
    return 0;
  int found = 0;
  while (const dirent* entry = readdir(listing)) {
    char target[4096];
    ssize_t length = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
    std::string path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (path.starts_with(directory + "/") &&
        (path.ends_with(" (deleted)") || path.find("/.chtconv-") != std::string::npos))
      ++found;
  }
  closedir(listing);
  return found;
}

std::string large_text_list() {
  std::string list;
  for (int i = 0; i < 400000; ++i)
    list += "07e0-2-00ff-Coin\r\n";
  return list;
}

std::string large_cheat_file() {
  std::string record = ver1_record_bytes("Lives", 2048, 9, 0, 1, 0);
  std::string file = header_bytes(1, 1000000);
  file.reserve(file.size() + 1000000 * record.size());
  for (int i = 0; i < 1000000; ++i)
    file += record;
  return file;
}

struct InterruptCase {
  const char* title;
  int signal;
  bool export_run;
  // The run starts with the signal ignored (nohup), and goes on to its end.
  bool ignored = false;
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, LeavesTheFilesAsTheyWere) {
  const InterruptCase& c = GetParam();
  ScratchDirectory scratch;
  // Where the program writes no unnamed files (NFS, some FUSE and overlay
  // setups, a build without Linux's extras), a temporary file has a name
  // until it is complete, and SIGKILL leaves it behind.
  if (c.signal == SIGKILL && !posix_writes_unnamed_files_in(scratch.path()))
    GTEST_SKIP() << "no unnamed temporary files in " << scratch.path() << " for this build";
  auto fill = [&](const ScratchDirectory& directory) {
    if (c.export_run) {
      write_file(directory / "g.cht", large_cheat_file());
      write_file(directory / "g__1.wrk", "old work file");
    } else {
      write_file(directory / "g.txt", large_text_list());
      write_file(directory / "g.cht", example_cheat_file());
      write_file(directory / "g.cht.bak", "older backup");
    }
  };
  fill(scratch);
  Files before = files_in(scratch.path());
  const std::string argument = c.export_run ? "g.cht" : "g.txt";
  // What the run gives when nothing stops it.
  Files whole;
  if (c.ignored) {
    ScratchDirectory alone;
    fill(alone);
    ASSERT_EQ(run_chtconv(alone.path(), {argument}).status, 0);
    whole = files_in(alone.path());
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction usual {};
  if (c.ignored)
    sigaction(c.signal, &ignore, &usual);
  RunningChtconv running = start_chtconv(scratch.path(), {argument});
  if (c.ignored)
    sigaction(c.signal, &usual, nullptr);
  // An import is caught while it reads its source: the backup's copy and
  // the new cheat file are both being written.  A signal that is ignored
  // needs only come once the first file is begun, the handlers' moment.
  int temporaries = c.export_run || c.ignored ? 1 : 2;
  bool caught = false;
  for (int tries = 0; tries < 200000 && !caught; ++tries)
    caught = temporary_files_written(running.pid, scratch.path()) >= temporaries;
  if (caught)
    kill(running.pid, c.signal);
  RunResult result = finish_chtconv(running);
  ASSERT_TRUE(caught) << "the run was never seen writing";
  Files after = files_in(scratch.path());
  if (c.ignored) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(after, whole);
  } else {
    EXPECT_EQ(result.status, 128 + c.signal) << "the run ended before the signal came";
    EXPECT_EQ(after, before);
    // The banner is given out before any work: an interrupted run still
    // shows what it was.
    EXPECT_TRUE(result.out.starts_with(kBanner)) << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest,
    ::testing::Values(InterruptCase{"ImportInt", SIGINT, false}, InterruptCase{"ImportTerm", SIGTERM, false},
                      InterruptCase{"ImportHup", SIGHUP, false}, InterruptCase{"ImportKill", SIGKILL, false},
                      InterruptCase{"ExportInt", SIGINT, true}, InterruptCase{"ExportTerm", SIGTERM, true},
                      InterruptCase{"ExportHup", SIGHUP, true}, InterruptCase{"ExportKill", SIGKILL, true},
                      InterruptCase{"ImportHupIgnored", SIGHUP, false, true}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.title); });

}  // namespace
