// What only POSIX systems have: directories a user may not write, named
// pipes, and a console that is a pipe nobody reads.

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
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

TEST(SpecialFilesEndToEnd, NamedPipeWithoutWriterReadsAsEmpty) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo((scratch / "pipe.cht").c_str(), 0644), 0);
  write_file(scratch / "game.cht", kTwoRecords);
  // Walked by a pattern, the pipe is an empty cheat file and the walk goes on.
  RunResult result = run_chtconv(scratch.path(), {"*.cht"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + exported("game.CHT", "game", '1') + exported("pipe.CHT", "pipe", '0'));
  EXPECT_EQ(read_file(scratch / "pipe__0.txt"), "");
}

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
    EXPECT_EQ(open_cheat_file(system_file_system(), fifo, reader), CheatReadResult::kRead);
    EXPECT_EQ(reader.records, 2);
    EXPECT_EQ(reader.held.size(), 2 * kRecordV1Size);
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

}  // namespace
