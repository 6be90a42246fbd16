// Where a written name leads: the folder reached, as a path with no link in
// it, and the name there, with links followed in the folder part and at the
// end, dangling ones to the name they would give.
#include "platform/files/written_name_posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

struct WalkCase {
  const char* title;
  const char* name;         // relative to the scratch folder, its current folder
  const char* folder_path;  // expected
  const char* leaf;         // expected
};

// The scratch folder holds d/ with f, a link to d, links to f through it,
// a dangling link, a link to a link and chains of links to f.
void make_links(const ScratchDirectory& scratch) {
  make_directory(scratch / "d");
  write_file(scratch / "d/f", "f");
  ASSERT_EQ(symlink("d", (scratch / "to_d").c_str()), 0);
  ASSERT_EQ(symlink("to_d/f", (scratch / "to_f").c_str()), 0);
  ASSERT_EQ(symlink("to_f", (scratch / "to_to_f").c_str()), 0);
  ASSERT_EQ(symlink("../d/new", (scratch / "d/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (scratch / "loop").c_str()), 0);
  // chain40 leads to d/f through 40 links, chain41 through 41.
  ASSERT_EQ(symlink("d/f", (scratch / "chain1").c_str()), 0);
  for (int i = 2; i <= 41; ++i)
    ASSERT_EQ(symlink(("chain" + std::to_string(i - 1)).c_str(), (scratch / ("chain" + std::to_string(i))).c_str()), 0);
}

class WrittenNameTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WrittenNameTest, LeadsToTheFolderAndNameLinksGiveIt) {
  const WalkCase& c = GetParam();
  ScratchDirectory scratch;
  make_links(scratch);
  WorkingDirectory inside(scratch.path());
  WrittenName written;
  ASSERT_TRUE(find_written_name(c.name, &written)) << c.name << ": " << errno;
  EXPECT_EQ(written.folder_path, c.folder_path);
  EXPECT_EQ(written.leaf, c.leaf);
  EXPECT_GE(written.folder, 0);
  close(written.folder);
}

INSTANTIATE_TEST_SUITE_P(Names, WrittenNameTest,
                         ::testing::Values(WalkCase{"Plain", "x", "", "x"}, WalkCase{"InAFolder", "d/f", "d/", "f"},
                                           WalkCase{"ThroughAFolderLink", "to_d/f", "d/", "f"},
                                           WalkCase{"LinkAtTheEnd", "to_f", "d/", "f"},
                                           WalkCase{"ChainOfLinks", "to_to_f", "d/", "f"},
                                           WalkCase{"FortyLinks", "chain40", "d/", "f"},
                                           WalkCase{"DanglingLink", "d/dangling", "d/../d/", "new"},
                                           WalkCase{"DotsAndDoubleSlashes", "./d//f", "d/", "f"}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.title); });

TEST(WrittenNameFailures, LoopAndMissingFolderAreRefused) {
  ScratchDirectory scratch;
  make_links(scratch);
  WorkingDirectory inside(scratch.path());
  WrittenName written;
  EXPECT_FALSE(find_written_name("loop", &written));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(find_written_name("chain41", &written));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(find_written_name("loop/x", &written));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(find_written_name("missing/x", &written));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(find_written_name("d/f/x", &written));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST(WrittenNameAbsolute, AbsoluteLinkStartsFromTheRoot) {
  ScratchDirectory scratch;
  make_directory(scratch / "d");
  ASSERT_EQ(symlink((scratch / "d/f").c_str(), (scratch / "abs").c_str()), 0);
  WrittenName written;
  ASSERT_TRUE(find_written_name(scratch / "abs", &written));
  // The scratch folder's own path may go through links: the walk gives
  // the folders they lead to.
  EXPECT_EQ(written.folder_path, std::filesystem::canonical(scratch / "d").string() + "/");
  EXPECT_EQ(written.leaf, "f");
  close(written.folder);
}

// The lowest descriptor free now: the one the next open takes.
int lowest_free_descriptor() {
  int fd = open("/", O_RDONLY | O_CLOEXEC);
  if (fd >= 0)
    close(fd);
  return fd;
}

// No descriptor left for a folder the walk opens, the first or one a link
// starts again from: refused with the system's EMFILE, never walked from
// somewhere else.  `spare` descriptors are left for the walk to open.
TEST(WrittenNameFailures, FolderWithoutADescriptorIsRefused) {
  const struct {
    const char* name;
    int spare;
  } cases[] = {{"x", 0}, {"/x", 0}, {"abs/f", 1}};
  ScratchDirectory scratch;
  make_directory(scratch / "d");
  ASSERT_EQ(symlink((scratch / "d").c_str(), (scratch / "abs").c_str()), 0);
  WorkingDirectory inside(scratch.path());
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  for (const auto& c : cases) {
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(lowest_free_descriptor()) + static_cast<rlim_t>(c.spare);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
    WrittenName written;
    bool found = find_written_name(c.name, &written);
    int error = errno;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    if (found)
      close(written.folder);
    EXPECT_FALSE(found) << c.name;
    EXPECT_EQ(error, EMFILE) << c.name;
  }
}

// With standard input closed the first folder opened is descriptor 0, a
// folder like any other, and is closed when the walk moves on from it.  The
// absolute link starts the walk again from the root, which frees 0 for the
// next folder on the way.
TEST(WrittenNameDescriptors, DescriptorZeroIsAFolderLikeAnyOther) {
  ScratchDirectory scratch;
  make_directory(scratch / "d");
  ASSERT_EQ(symlink((scratch / "d").c_str(), (scratch / "abs").c_str()), 0);
  WorkingDirectory inside(scratch.path());
  int input = dup(0);
  close(0);
  WrittenName written;
  bool found = find_written_name("abs/f", &written);
  if (found)
    close(written.folder);
  bool zero_left_open = fcntl(0, F_GETFD) != -1;
  if (input >= 0) {
    dup2(input, 0);
    close(input);
  }
  ASSERT_TRUE(found) << errno;
  EXPECT_EQ(written.folder_path, std::filesystem::canonical(scratch / "d").string() + "/");
  EXPECT_EQ(written.leaf, "f");
  EXPECT_FALSE(zero_left_open);
}

// A link changed between its look and the read of its target is not the
// link that was judged: the walk through it is refused, with EAGAIN when it
// is a link still (its target never read cut short to the length the look
// gave), with the system's EINVAL when it is a link no more.  Another
// thread keeps putting in its place a link to a folder of a short name,
// one to a folder of a long name, and a file, in turn.
TEST(WrittenNameRace, LinkChangedAfterItsLookIsRefused) {
  ScratchDirectory scratch;
  WorkingDirectory inside(scratch.path());
  const std::string long_name(200, 'l');
  make_directory(scratch / "s");
  make_directory(scratch / long_name);
  ASSERT_EQ(symlink("s", "link"), 0);
  std::atomic<bool> stop{false};
  std::thread changer([&stop, &long_name] {
    for (long i = 0; !stop; ++i) {
      unlink("next");
      bool made = i % 3 == 2 ? close(open("next", O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0
                             : symlink(i % 3 == 0 ? "s" : long_name.c_str(), "next") == 0;
      if (made)
        rename("next", "link");
    }
  });
  constexpr int kChangesToSee = 40;
  int changed = 0;
  std::string wrong;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (changed < kChangesToSee && wrong.empty() && std::chrono::steady_clock::now() < deadline) {
    WrittenName written;
    if (find_written_name("link/x", &written)) {
      close(written.folder);
      if ((written.folder_path != "s/" && written.folder_path != long_name + "/") || written.leaf != "x")
        wrong = written.folder_path + written.leaf;
    } else if (errno == EAGAIN || errno == EINVAL) {
      ++changed;
    } else if (errno != ENOTDIR) {  // the file, found by the look
      wrong = "errno " + std::to_string(errno);
    }
  }
  stop = true;
  changer.join();
  EXPECT_EQ(wrong, "");
  if (wrong.empty() && changed == 0)
    GTEST_SKIP() << "the link never changed between its look and its read in 20 s";
}

// A link of /proc tells no size; its target is read all the same.
TEST(WrittenNameAbsolute, LinkWithoutASizeIsRead) {
  ScratchDirectory scratch;
  WorkingDirectory inside(scratch.path());
  struct stat info {};
  if (lstat("/proc/self/cwd", &info) != 0 || !S_ISLNK(info.st_mode) || info.st_size != 0)
    GTEST_SKIP() << "this system has no /proc/self/cwd, a link that tells no size";
  WrittenName written;
  ASSERT_TRUE(find_written_name("/proc/self/cwd/x", &written)) << errno;
  close(written.folder);
  EXPECT_EQ(written.folder_path, std::filesystem::canonical(scratch.path()).string() + "/");
  EXPECT_EQ(written.leaf, "x");
}

// A name read may lead to an open file that has no path (what /dev/stdin
// is when standard input is a pipe): the walk ends at the link of /proc,
// which is opened as it is.  A link whose text only looks like one, beside
// an entry of that name, is walked to the entry as any other.
struct OpenFileCase {
  const char* title;
  bool through_proc;  // else the scratch folder's look-alike
};

class ReadNameOpenFileTest : public ::testing::TestWithParam<OpenFileCase> {};

TEST_P(ReadNameOpenFileTest, EndsAtALinkToAPipeAlone) {
  const OpenFileCase& c = GetParam();
  ScratchDirectory scratch;
  WorkingDirectory inside(scratch.path());
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string number = std::to_string(ends[0]);
  std::string proc = "/proc/self/fd/" + number;
  char text[64];
  ssize_t length = readlink(proc.c_str(), text, sizeof text);
  if (length <= 0 || std::string(text, static_cast<std::size_t>(length)).find(":[") == std::string::npos) {
    close(ends[0]);
    close(ends[1]);
    GTEST_SKIP() << "this system has no /proc/self/fd whose links name pipes";
  }
  std::string look_alike(text, static_cast<std::size_t>(length));
  write_file(scratch / look_alike, "a file of that name");
  ASSERT_EQ(symlink(look_alike.c_str(), "look"), 0);
  WrittenName read;
  ASSERT_TRUE(find_read_name(c.through_proc ? proc : "look", &read)) << errno;
  close(read.folder);
  close(ends[0]);
  close(ends[1]);
  EXPECT_EQ(read.leads_to_open_file, c.through_proc);
  EXPECT_EQ(read.leaf, c.through_proc ? number : look_alike);
}

INSTANTIATE_TEST_SUITE_P(Links, ReadNameOpenFileTest,
                         ::testing::Values(OpenFileCase{"OfProc", true}, OpenFileCase{"ThatOnlyLooksLikeOne", false}),
                         [](const ::testing::TestParamInfo<OpenFileCase>& info) {
                           return std::string(info.param.title);
                         });

// Only a link whose text has the form the system gives an open file with
// no path ("pipe:[4026]": a kind, then ":[", no '/', a closing ']') is
// taken for one; a link whose text merely comes near it is followed to
// the name it holds, there or not.
TEST(ReadNameOpenFile, ALinkNearTheFormIsFollowed) {
  ScratchDirectory scratch;
  WorkingDirectory inside(scratch.path());
  for (const char* target : {":[4026]", "pipe:[4026", "pipe[4026]", "pipe:(4026)"}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(symlink(target, "near"), 0);
    WrittenName read;
    ASSERT_TRUE(find_read_name("near", &read)) << errno;
    close(read.folder);
    EXPECT_FALSE(read.leads_to_open_file);
    EXPECT_EQ(read.leaf, target);
    ASSERT_EQ(unlink("near"), 0);
  }
}

}  // namespace
