// A pattern of small imports beside another program's data, written and
// not yet flushed, on the same file system: the batch flushes its own files
// and does not wait for the other program's (a user who copies a video
// while converting does not pay for the video).

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

constexpr long kTmpfsMagic = 0x01021994;
constexpr std::uint64_t kMiB = std::uint64_t{1024} * 1024;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A number from a file of /proc (its first one after `key`, or the whole
// file when key is empty); 0 when it cannot be read.
std::uint64_t proc_number(const std::string& path, const std::string& key = "") {
  std::ifstream in(path);
  std::string word;
  if (key.empty()) {
    std::uint64_t value = 0;
    return in >> value ? value : 0;
  }
  while (in >> word) {
    if (word == key) {
      std::uint64_t value = 0;
      return in >> value ? value : 0;
    }
  }
  return 0;
}

// How much dirty data the system lets wait before it starts writing it out
// of its own accord.
std::uint64_t background_dirty_limit() {
  std::uint64_t bytes = proc_number("/proc/sys/vm/dirty_background_bytes");
  if (bytes > 0)
    return bytes;
  std::uint64_t available = proc_number("/proc/meminfo", "MemAvailable:") * 1024;
  return available / 100 * proc_number("/proc/sys/vm/dirty_background_ratio");
}

// The 100 small imports, each over a cheat file.
void fill(const std::string& directory) {
  for (int i = 0; i < 100; ++i) {
    std::string stem = directory + "/t" + std::to_string(i);
    write_file(stem + ".txt", "0800-1-09-Lives\r\n");
    write_file(stem + ".cht", example_cheat_file());
  }
}

double timed_batch(const std::string& directory) {
  auto start = std::chrono::steady_clock::now();
  RunResult result = run_chtconv(directory, {"*.txt"});
  EXPECT_EQ(result.status, 0);
  return seconds_since(start);
}

// Writes size bytes over the file from its start, leaving them unflushed.
bool write_unflushed(int fd, std::uint64_t size) {
  std::vector<char> block(8 * kMiB, 'v');
  for (std::uint64_t at = 0; at < size; at += block.size()) {
    if (pwrite(fd, block.data(), block.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(block.size()))
      return false;
  }
  return true;
}

TEST(BatchBesideAnotherWriter, DoesNotWaitForTheOtherWritersData) {
  ScratchDirectory scratch;
  struct statfs kind {};
  struct statvfs space {};
  ASSERT_EQ(statfs(scratch.path().c_str(), &kind), 0);
  ASSERT_EQ(statvfs(scratch.path().c_str(), &space), 0);
  if (kind.f_type == kTmpfsMagic)
    GTEST_SKIP() << "the scratch folder is on tmpfs, which has nothing to flush";
  // The other writer's data: up to 2 GiB, within a quarter of the free
  // space and what the system lets wait unwritten.
  std::uint64_t free_bytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  std::uint64_t size = std::min({2048 * kMiB, free_bytes / 4, background_dirty_limit()}) / (8 * kMiB) * (8 * kMiB);
  if (size < 256 * kMiB)
    GTEST_SKIP() << "no room for 256 MiB of another program's unwritten data (free space, or the dirty data limits)";

  // Other programs loading the same disk can slow one batch as much as
  // waiting would: the measure is taken again, up to three times, and a
  // batch that waits fails every one.
  double alone = 0;
  double flush = 0;
  double beside = 0;
  double bound = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string round = scratch / std::to_string(attempt);
    make_directory(round);
    make_directory(round + "/alone");
    make_directory(round + "/beside");
    fill(round + "/alone");
    fill(round + "/beside");
    alone = timed_batch(round + "/alone");

    // How long the other data takes to flush here: a batch that waited for
    // it would take about as long.  Written once to take its room on the
    // disk, and then again over it, as fast as memory takes it.
    std::string other = round + "/video";
    int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(write_unflushed(fd, size));
    ASSERT_EQ(fdatasync(fd), 0);
    ASSERT_TRUE(write_unflushed(fd, size));
    auto flush_start = std::chrono::steady_clock::now();
    ASSERT_EQ(fdatasync(fd), 0);
    flush = seconds_since(flush_start);

    ASSERT_TRUE(write_unflushed(fd, size));
    beside = timed_batch(round + "/beside");
    close(fd);
    unlink(other.c_str());

    // A batch that waited would take the batch alone and the flush; one
    // that does not takes the batch alone, and on a loaded machine a little
    // more: three times it, or half the flush, whichever is more.
    double least_bound = 3 * alone + 0.1;
    if (flush < least_bound)
      GTEST_SKIP() << (size / kMiB) << " MiB of another program's data flush in " << flush
                   << " s here, within the bound of " << least_bound << " s: waiting for it would not show";
    bound = std::max(least_bound, alone + flush / 2);
    if (beside <= bound)
      return;
  }
  ADD_FAILURE() << "the batch took " << beside << " s beside " << (size / kMiB)
                << " MiB of another program's unwritten data (which flush in " << flush << " s), " << alone
                << " s alone, above " << bound << " s each of three times";
}

}  // namespace
