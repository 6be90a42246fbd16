// A pattern over a few thousand imports, each over a cheat file with an
// older backup, interrupted by SIGINT, SIGTERM and SIGHUP at moments spread
// over the whole run.  After each run the conversions done are the first
// ones of the batch's order and no others; each of the others keeps its
// cheat file and its older backup; the console holds the lines of every
// conversion done, in order, and nothing of the rest; no other file is
// left.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Eight groups and more of a batch, in a few seconds on a loaded machine.
constexpr int kImports = 1000;

std::string stem(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "t%04d", i);
  return name;
}

std::string old_cheat_file(int i) { return "old cheat file " + std::to_string(i); }
std::string older_backup(int i) { return "older backup " + std::to_string(i); }

void fill(const std::string& directory) {
  for (int i = 0; i < kImports; ++i) {
    std::string path = directory + "/" + stem(i);
    write_file(path + ".txt", "0800-1-09-Lives\r\n07e0-2-00ff-Coin\r\n");
    write_file(path + ".cht", old_cheat_file(i));
    write_file(path + ".cht.bak", older_backup(i));
  }
}

// The folder as fill() made it, rewriting only what a run changed.
void reset(const std::string& directory) {
  for (const std::string& name : directory_entries(directory)) {
    if (!name.starts_with("t") || !(name.ends_with(".txt") || name.ends_with(".cht") || name.ends_with(".cht.bak")))
      unlink(std::string(directory).append("/").append(name).c_str());
  }
  for (int i = 0; i < kImports; ++i) {
    std::string path = directory + "/" + stem(i);
    if (read_file(path + ".cht") != old_cheat_file(i))
      write_file(path + ".cht", old_cheat_file(i));
    if (read_file(path + ".cht.bak") != older_backup(i))
      write_file(path + ".cht.bak", older_backup(i));
  }
}

std::string read_all(int fd) {
  std::string bytes;
  char block[65536];
  for (ssize_t got = read(fd, block, sizeof block); got > 0 || (got < 0 && errno == EINTR);
       got = read(fd, block, sizeof block)) {
    if (got > 0)
      bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

struct PatternRun {
  std::string console;
  int status = 0;  // as the shell sees it
  double seconds = 0;
};

// The pattern over the text lists, sent the signal after delay (none for a
// negative delay); the console is read all the while, so that a full pipe
// never holds the program.
PatternRun run_pattern(const std::string& directory, int signal, std::chrono::microseconds delay) {
  auto start = std::chrono::steady_clock::now();
  RunningChtconv running = start_chtconv(directory, {"*.txt"});
  PatternRun run;
  std::thread reader([&] { run.console = read_all(running.out); });
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    kill(running.pid, signal);  // an ended program is a zombie until waited for
  }
  reader.join();
  close(running.out);
  int status = 0;
  waitpid(running.pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

// Each conversion's console lines, from an undisturbed run's console.
std::vector<std::string> console_blocks(const std::string& console) {
  const std::string start = cp932(" 【txt2cht】");
  std::vector<std::string> blocks;
  for (std::size_t at = console.find(start); at != std::string::npos;) {
    std::size_t next = console.find(start, at + 1);
    blocks.push_back(console.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return blocks;
}

struct Undisturbed {
  std::vector<std::string> blocks;
  std::vector<std::string> new_cheat_files;
  double seconds = 0;
};

// What the conversions of a run left: how many are done, the first of them
// in order; an empty string, or what breaks the promise.
std::string check_run(const std::string& directory, const PatternRun& run, const Undisturbed& whole, int* done) {
  *done = 0;
  std::string problem;
  bool ended = false;
  for (int i = 0; i < kImports && problem.empty(); ++i) {
    std::string path = directory + "/" + stem(i);
    std::string cheat = read_file(path + ".cht");
    std::string backup = read_file(path + ".cht.bak");
    bool is_done = cheat == whole.new_cheat_files[static_cast<std::size_t>(i)] && backup == old_cheat_file(i);
    bool untouched = cheat == old_cheat_file(i) && backup == older_backup(i);
    if (is_done && ended)
      problem = stem(i) + " is done after one that is not";
    else if (is_done)
      ++*done;
    else if (untouched)
      ended = true;
    else
      problem = stem(i) + " is neither done nor untouched (its backup refreshed, or a file partly written)";
  }
  std::string printed = kBanner;
  for (int i = 0; i < *done; ++i)
    printed += whole.blocks[static_cast<std::size_t>(i)];
  // A signal before the program has begun leaves not even the banner.
  bool before_the_start = *done == 0 && run.console.empty();
  if (problem.empty() && run.console != printed && !before_the_start)
    problem = "the console does not hold exactly the lines of the " + std::to_string(*done) + " conversions done";
  if (problem.empty() && directory_entries(directory).size() != std::size_t{3} * kImports)
    problem = "other files are left";
  return problem;
}

TEST(BatchInterruptionEndToEnd, LeavesAPrefixDoneAndPrinted) {
  ScratchDirectory reference;
  fill(reference.path());
  Undisturbed whole;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  constexpr int kRuns = 9;
  ScratchDirectory scratch;
  fill(scratch.path());
  // On a machine whose load changes from run to run, the moments measured
  // may all fall before the batch or after it: measured again, a few times.
  int cut_in_the_middle = 0;
  for (int round = 0; round < 3 && cut_in_the_middle == 0; ++round) {
    reset(reference.path());
    PatternRun whole_run = run_pattern(reference.path(), 0, std::chrono::microseconds(-1));
    ASSERT_EQ(whole_run.status, 0);
    whole.blocks = console_blocks(whole_run.console);
    ASSERT_EQ(whole.blocks.size(), static_cast<std::size_t>(kImports));
    whole.new_cheat_files.clear();
    for (int i = 0; i < kImports; ++i)
      whole.new_cheat_files.push_back(read_file(reference / (stem(i) + ".cht")));
    whole.seconds = whole_run.seconds;

    // Moments from the start to a little beyond the measured end, each
    // signal at every third, the runs taken in turn.
    for (int k = 0; k < kRuns; ++k) {
      int signal = signals[k % 3];
      auto delay = std::chrono::microseconds(static_cast<long long>(whole.seconds * 1.1e6 * k / (kRuns - 1)));
      reset(scratch.path());
      PatternRun run = run_pattern(scratch.path(), signal, delay);
      int done = 0;
      std::string problem = check_run(scratch.path(), run, whole, &done);
      bool interrupted = run.status == 128 + signal;
      if (!interrupted && run.status != 0)
        problem += "; status " + std::to_string(run.status);
      if (run.status == 0 && done != kImports)
        problem += "; status 0 with " + std::to_string(done) + " done";
      EXPECT_EQ(problem, "") << "signal " << signal << " after " << delay.count() << " µs: " << done << " done";
      if (interrupted && done > 0 && done < kImports)
        ++cut_in_the_middle;
    }
  }
  // A test that never met the batch part way proves nothing.
  EXPECT_GT(cut_in_the_middle, 0) << "no run was interrupted part way";
}

}  // namespace
