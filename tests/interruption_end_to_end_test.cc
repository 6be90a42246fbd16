// A run interrupted while it writes a large file, by every signal that
// ends it: the files it was replacing keep their bytes and no temporary
// file is left behind, SIGKILL included.

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/file_system.h"
#include "platform/files/file_system_posix.h"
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

// A source given alone, as a single name or as a named pipe that a
// pattern's batch converts alone, its writer feeding it from this process.
struct AloneCase {
  const char* title;
  bool through_a_pipe;
};

void PrintTo(const AloneCase& c, std::ostream* out) { *out << c.title; }

class InterruptedAlone : public ::testing::TestWithParam<AloneCase> {};

// An import run alone over a cheat file with an older backup, interrupted
// by SIGINT, SIGTERM and SIGHUP at moments spread over the run and past
// its end: it
// is done, with every line it says said, or it left the cheat file and the
// older backup as they were and said no more than its progress line; no
// other file is left.  Interrupts wait from its first name to its last
// line, as they wait while a batch names a run.
TEST_P(InterruptedAlone, IsDoneAndSaidOrLeavesTheFilesAsTheyWere) {
  const AloneCase& c = GetParam();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction usual {};
  sigaction(SIGPIPE, &ignore, &usual);
  const std::string list = large_text_list();
  const std::string old_backup = "older backup";
  ScratchDirectory scratch;
  auto reset = [&] {
    for (const std::string& name : directory_entries(scratch.path())) {
      if (name != "g.txt")
        unlink((scratch / name).c_str());
    }
    if (!c.through_a_pipe)
      write_file(scratch / "g.txt", list);
    write_file(scratch / "g.cht", example_cheat_file());
    write_file(scratch / "g.cht.bak", old_backup);
  };
  if (c.through_a_pipe) {
    ASSERT_EQ(mkfifo((scratch / "g.txt").c_str(), 0600), 0);
  }
  const std::vector<std::string> arguments{c.through_a_pipe ? "*.txt" : "g.txt"};
  auto run = [&](int signal, std::chrono::microseconds delay) {
    reset();
    std::optional<PipeWriter> writer;
    if (c.through_a_pipe)
      writer.emplace(scratch / "g.txt", [&list] { return std::string(list); });
    RunningChtconv running = start_chtconv(scratch.path(), arguments);
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(running.pid, signal);
    }
    return finish_chtconv(running);
  };
  auto start = std::chrono::steady_clock::now();
  RunResult whole = run(0, std::chrono::microseconds(-1));
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(whole.status, 0);
  const std::string new_cheat_file = read_file(scratch / "g.cht");
  const std::string progress = cp932(" 【txt2cht】g.TXT -> g.cht\n");
  ASSERT_EQ(whole.out, kBanner + progress + cp932("　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  constexpr int kMoments = 30;
  int done = 0;
  int undone = 0;
  for (int i = 0; i < kMoments; ++i) {
    int signal = std::array{SIGINT, SIGTERM, SIGHUP}[static_cast<std::size_t>(i % 3)];
    // Most of them near the end, where the names are given and said.
    auto delay = took * 3 / 10 + took * i / kMoments;
    SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay.count()) + " us");
    RunResult result = run(signal, delay);
    std::string cheat = read_file(scratch / "g.cht");
    std::string backup = read_file(scratch / "g.cht.bak");
    EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"g.cht", "g.cht.bak", "g.txt"}));
    if (cheat == new_cheat_file) {
      ++done;
      EXPECT_EQ(backup, example_cheat_file());
      EXPECT_EQ(result.out, whole.out) << "done, but not all said";
    } else {
      ++undone;
      EXPECT_EQ(cheat, example_cheat_file());
      EXPECT_EQ(backup, old_backup) << "the backup refreshed beside the old cheat file";
      EXPECT_TRUE(result.out.empty() || result.out == kBanner || result.out == kBanner + progress) << result.out;
    }
    if (HasFailure())
      break;
  }
  sigaction(SIGPIPE, &usual, nullptr);
  RecordProperty("done", done);
  RecordProperty("undone", undone);
}

INSTANTIATE_TEST_SUITE_P(Sources, InterruptedAlone,
                         ::testing::Values(AloneCase{"SingleName", false}, AloneCase{"NamedPipeInAPattern", true}),
                         [](const ::testing::TestParamInfo<AloneCase>& info) { return std::string(info.param.title); });

}  // namespace
