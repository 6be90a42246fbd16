// What only POSIX systems have: directories a user may not write, named
// pipes, and a console that is a pipe nobody reads.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "convert/cheat_file_reader.h"
#include "platform/files/file_system.h"
#include "test_support.h"
#include "whole_records.h"

namespace {

const std::string kTwoRecords = example_cheat_file();
const std::string kEmptyVer1 = header_bytes(1, 0);

TEST(WriteFailureEndToEnd, ImportIntoReadOnlyDirectoryKeepsTheTarget) {
  ScratchDirectory scratch;
  open_to_everyone(scratch.path());
  make_directory(scratch / "ro");
  write_file(scratch / "ro/g.txt", "1-1-1-A\n");
  chmod((scratch / "ro").c_str(), 0555);
  RunResult result = run_chtconv(scratch.path(), {"ro/g.txt"}, RunAs::kUnprivileged);
  EXPECT_EQ(result.out, kBanner + cp932(" 【txt2cht】ro/g.TXT -> ro/g.cht\n"
                                        " 【書き込みエラー】ファイル [ro/g.cht] を書き込めませんでした。\n"));
  chmod((scratch / "ro").c_str(), 0755);
  EXPECT_EQ(directory_entries(scratch / "ro"), std::vector<std::string>{"g.txt"});
}

// A named pipe as the source of a conversion: the program waits for its
// writer, as cat does, and reads it to its end; a writer that closes the
// pipe empty gives an empty source.  The writer is started by the test and
// writes only once the conversions before the pipe's are done (their
// cheat files are there), as a script that feeds the pipe from them would:
// converted one after another, that never waits forever.
struct PipeCase {
  const char* label;
  std::string argument;
  std::string bytes;
};

void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.label; }

class NamedPipeSource : public testing::TestWithParam<PipeCase> {};

// Everything but the pipe itself, as run_chtconv leaves it.
void fill_beside_pipe(const std::string& directory) {
  write_file(directory + "/a.txt", "0800-1-09-Lives\r\n");
  write_file(directory + "/g.cht", kTwoRecords);
}

// Opens the pipe for writing once a.cht is there and the program reads the
// pipe, writes the bytes and closes it; gives up after ten seconds.
void feed_pipe(const std::string& directory, const std::string& bytes, bool* fed) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int fd = -1;
  while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
    if (file_exists(directory + "/a.cht") || !file_exists(directory + "/a.txt"))
      fd = open((directory + "/g.txt").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (fd < 0)
    return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *fed = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
}

// Waits up to ten seconds for the program to end, then ends it.
RunResult finish_within_ten_seconds(RunningChtconv& running) {
  for (int i = 0; i < 1000; ++i) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(running.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == running.pid)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(running.pid, SIGKILL);
  return finish_chtconv(running);
}

TEST_P(NamedPipeSource, IsReadWhenItsWriterComesAsAFileIs) {
  const PipeCase& c = GetParam();
  std::signal(SIGPIPE, SIG_IGN);
  ScratchDirectory file;
  fill_beside_pipe(file.path());
  write_file(file / "g.txt", c.bytes);
  RunResult from_file = run_chtconv(file.path(), {c.argument});

  ScratchDirectory piped;
  fill_beside_pipe(piped.path());
  if (c.argument != "*.txt")
    unlink((piped / "a.txt").c_str());
  ASSERT_EQ(mkfifo((piped / "g.txt").c_str(), 0644), 0);
  RunningChtconv running = start_chtconv(piped.path(), {c.argument});
  bool fed = false;
  std::thread writer(feed_pipe, piped.path(), c.bytes, &fed);
  writer.join();
  RunResult from_pipe = finish_within_ten_seconds(running);
  EXPECT_TRUE(fed) << "the program never read the pipe, or only before its writer came";
  EXPECT_EQ(from_pipe.status, from_file.status);
  EXPECT_EQ(from_pipe.out, from_file.out);
  unlink((piped / "g.txt").c_str());
  unlink((file / "g.txt").c_str());
  if (c.argument != "*.txt")
    unlink((file / "a.txt").c_str());
  ASSERT_EQ(directory_entries(piped.path()), directory_entries(file.path()));
  for (const std::string& name : directory_entries(file.path()))
    EXPECT_EQ(read_file(piped / name), read_file(file / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Sources, NamedPipeSource,
                         testing::Values(PipeCase{"OneName", "g.txt", "07e0-2-00ff-Coin\r\n0800-1-09-Lives\r\n"},
                                         PipeCase{"EmptyWhenItsWriterCloses", "g.txt", ""},
                                         PipeCase{"AfterAConversionItsWriterWaitsFor", "*.txt", "07e0-2-00ff-Coin\r\n"},
                                         PipeCase{"EmptyInAPattern", "*.txt", ""}),
                         [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.label); });

TEST(SpecialFilesEndToEnd, CheatFileFromAPipeExportsAsFromAFile) {
  // A pipe's size is not known ahead: its records are counted from what it
  // holds.  The name is a link to the program's standard input, a pipe the
  // cheat file was written into, read once for both outputs.
  ScratchDirectory file;
  write_file(file / "game.cht", kTwoRecords + "tail");
  run_chtconv(file.path(), {"game.cht"});

  ScratchDirectory piped;
  write_file(piped / "source", kTwoRecords + "tail");
  ASSERT_EQ(symlink("/dev/stdin", (piped / "game.cht").c_str()), 0);
  ASSERT_EQ(run_shell("cd \"$1\" && cat source | \"$2\" game.cht > console", {piped.path(), CHTCONV_BINARY}), 0);
  EXPECT_EQ(read_file(piped / "console"),
            kBanner + cp932(" 【cht2wrk1game.CHT】 -> game__1.wrk\n 【cht2txt game.CHT】 -> game__1.txt\n"));
  EXPECT_EQ(read_file(piped / "game__1.wrk"), read_file(file / "game__1.wrk"));
  EXPECT_EQ(read_file(piped / "game__1.txt"), read_file(file / "game__1.txt"));
}

TEST(SpecialFilesEndToEnd, PipeIsHeldOnlyForTheRecordsItsHeaderCounts) {
  // A pipe of two records and megabytes more: two records' bytes are held.
  ScratchDirectory scratch;
  std::string fifo = scratch / "pipe.cht";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::signal(SIGPIPE, SIG_IGN);
  // A reader of the test's own lets the writer open the pipe, and the bytes
  // are there before the cheat file reader opens it.
  int holder = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  std::thread writer([&fifo] {
    int fd = open(fifo.c_str(), O_WRONLY);
    std::string bytes = kTwoRecords + std::string(std::size_t{8} * 1024 * 1024, 'x');
    // Stops when the reader is gone.
    for (std::size_t at = 0; fd >= 0 && at < bytes.size();) {
      ssize_t done = write(fd, bytes.data() + at, bytes.size() - at);
      if (done <= 0)
        break;
      at += static_cast<std::size_t>(done);
    }
    close(fd);
  });
  pollfd ready{holder, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 10000), 1);
  {
    CheatFileReader reader;
    EXPECT_EQ(reader.open(system_file_system(), fifo), CheatReadResult::kRead);
    EXPECT_EQ(reader.records(), 2);
    EXPECT_EQ(reader.held_bytes(), 2 * kRecordV1Size);
  }
  close(holder);
  writer.join();
}

TEST(DriverConsole, ClosedConsoleDoesNotStopTheConversions) {
  ScratchDirectory scratch;
  for (int i = 0; i < 200; ++i)
    write_file(scratch / ("f" + std::to_string(i) + ".cht"), kEmptyVer1);
  // The console is a pipe that nobody reads: every file is still converted,
  // and the run ends as any other.
  RunResult result = run_chtconv_with_closed_console(scratch.path(), {"*.cht"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(directory_entries(scratch.path()).size(), 600u);
}

// A source that never ends (a text list or a work file that is a link to
// /dev/zero), given alone or as the only name of a pattern, where it runs
// alone as a device: its progress line, which comes before it reads,
// reaches the console while it reads on.
TEST(EndlessSource, ItsProgressLineReachesTheConsoleWhileItReads) {
  if (access("/dev/zero", R_OK) != 0)
    GTEST_SKIP() << "no /dev/zero to read here";
  struct Case {
    const char* name;
    const char* given;
    const char* line;
  };
  for (const Case& c : {Case{"z.txt", "z.txt", " 【txt2cht】z.TXT -> z.cht\n"},
                        Case{"z.wrk", "*.wrk", " 【wrk2cht】z.WRK -> z.cht\n"}}) {
    SCOPED_TRACE(c.given);
    ScratchDirectory scratch;
    ASSERT_EQ(symlink("/dev/zero", (scratch / c.name).c_str()), 0);
    RunningChtconv running = start_chtconv(scratch.path(), {c.given});
    const std::string expected = kBanner + cp932(c.line);
    std::string out;
    // However loaded the machine, a minute is far more than a line takes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (out.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{running.out, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0)
        continue;
      char block[256];
      ssize_t got = read(running.out, block, sizeof block);
      if (got <= 0)
        break;
      out.append(block, static_cast<std::size_t>(got));
    }
    kill(running.pid, SIGKILL);
    finish_chtconv(running);
    EXPECT_EQ(out, expected);
  }
}

// A named pipe in a pattern is read only once every conversion before it
// is done and named, as one by one reads it: its writer here copies into
// it the cheat file that the import just before it writes, and the pipe's
// export gives that new cheat file's records, never the old file's.  (The
// import is the whole group before the pipe, planned while the export
// before it is named, so that the pipe comes where the next group could
// begin.)
TEST(NamedPipeSource, IsReadOnlyOnceTheConversionsBeforeItAreNamed) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction usual {};
  sigaction(SIGPIPE, &ignore, &usual);
  auto run = [](const std::string& directory, const std::vector<std::string>& givens) {
    write_file(directory + "/a.cht", example_cheat_file());
    write_file(directory + "/a.txt", crlf("0800-1-63-New\n"));
    EXPECT_EQ(mkfifo((directory + "/b.cht").c_str(), 0600), 0);
    std::string console;
    for (const std::string& given : givens) {
      PipeWriter writer(directory + "/b.cht", [&directory] { return read_file(directory + "/a.cht"); });
      RunResult result = run_chtconv(directory, {given});
      EXPECT_EQ(result.status, 0);
      console += result.out;
    }
    return console;
  };
  for (int attempt = 0; attempt < 5; ++attempt) {
    ScratchDirectory batch;
    ScratchDirectory alone;
    run(batch.path(), {"*"});
    run(alone.path(), {"a.cht", "a.txt", "b.cht"});
    EXPECT_EQ(read_file(batch / "b__1.txt"), read_file(alone / "b__1.txt"));
    EXPECT_EQ(read_file(alone / "b__1.txt"), crlf("0800-1-63-New\n"));
    if (HasFailure())
      break;
  }
  sigaction(SIGPIPE, &usual, nullptr);
}

}  // namespace
