// What replacing a file does that only POSIX systems have: signals that end
// the program part way, unnamed temporary files, symbolic links.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "child_process_posix.h"
#include "platform/files/file_system.h"
#include "platform/files/file_system_posix.h"
#include "platform/files/input_file.h"
#include "platform/files/replacing_file.h"
#include "platform/threads/executor.h"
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
  int status = wait_status_of_child([&] {
    std::unique_ptr<FileSystem> files = make_posix_file_system(c.unnamed);
    if (c.unnamed && !posix_writes_unnamed_files_in(scratch.path()))
      return 5;
    ReplacingFile file;
    if (!file.create(*files, scratch / "out"))
      return 3;
    file.write(std::string(300000, 'x'));
    raise(c.signal);
    return 4;
  });
  ASSERT_NE(status, -1);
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

// The thread that a stop lands on: one that never made a file, one that
// made one before, or one in the middle of making them.
enum class Stopper { kNeverWrote, kWroteBefore, kWriting };

struct StopBesideWritersCase {
  const char* title;
  Stopper stopper;
};

class ReplacingFileStopBesideWritersTest : public ::testing::TestWithParam<StopBesideWritersCase> {};

// A stop that lands on one thread while others create their named
// temporary files: each file being created is waited for and removed,
// none is left, and the stop is not held up by the wait.  The moment of
// creation is short, so the stop comes many times.
TEST_P(ReplacingFileStopBesideWritersTest, LeavesNoTemporaryFile) {
  const StopBesideWritersCase& c = GetParam();
  ScratchDirectory scratch;
  int held_up = 0;
  for (int round = 0; round < 150; ++round) {
    auto start = std::chrono::steady_clock::now();
    int status = wait_status_of_child([&] {
      std::unique_ptr<FileSystem> files = make_posix_file_system(false);
      auto create_and_drop = [&] {
        ReplacingFile file;
        file.create(*files, scratch / "out");
      };
      for (int i = 0; i < 3; ++i)
        std::thread([&] {
          for (;;)
            create_and_drop();
        }).detach();
      std::thread stopper([&] {
        if (c.stopper != Stopper::kNeverWrote)
          create_and_drop();
        while (c.stopper == Stopper::kWriting)
          create_and_drop();
        pause();
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // The handler ends the whole process, not the thread it lands on.
      pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
      stopper.join();
      return 4;
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // Nothing is waited for but files a moment from existing.  A loaded
    // machine may hold a thread in that moment now and then, so a few slow
    // rounds are let pass; a wait in every stop is not.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(4))
      ++held_up;
    ASSERT_LT(held_up, 5) << "stops held up for seconds, the last in round " << round;
    ASSERT_EQ(directory_entries(scratch.path()), std::vector<std::string>{}) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Stoppers, ReplacingFileStopBesideWritersTest,
                         ::testing::Values(StopBesideWritersCase{"StopperNeverWrote", Stopper::kNeverWrote},
                                           StopBesideWritersCase{"StopperWroteBefore", Stopper::kWroteBefore},
                                           StopBesideWritersCase{"StopperWriting", Stopper::kWriting}),
                         [](const ::testing::TestParamInfo<StopBesideWritersCase>& info) {
                           return std::string(info.param.title);
                         });

struct ClosedInputCase {
  const char* title;
  bool unnamed;
  const char* name;  // in the scratch folder, or a path from the root
  bool committed = true;
};

class ReplacingFileClosedInputTest : public ::testing::TestWithParam<ClosedInputCase> {};

// With standard input closed, descriptor 0 is the first one free: walking
// to the name's folder may leave it to the file written, which is a file
// like any other, and is let go with the rest, the folders flushed after
// it as well.  A folder one deeper or less takes it itself.
TEST_P(ReplacingFileClosedInputTest, DescriptorZeroIsAFileLikeAnyOther) {
  const ClosedInputCase& c = GetParam();
  ScratchDirectory scratch;
  make_directory(scratch / "sub");
  make_directory(scratch / "sub/sub");
  if (c.unnamed && !posix_writes_unnamed_files_in(scratch.path()))
    GTEST_SKIP() << "no unnamed temporary files in " << scratch.path() << " for this build";
  std::string name = c.name[0] == '/' ? std::string(c.name) : scratch / c.name;
  int status = wait_status_of_child([&] {
    std::unique_ptr<FileSystem> files = make_posix_file_system(c.unnamed);
    close(0);
    if (c.unnamed && !posix_writes_unnamed_files_in(scratch / "sub"))
      return 2;
    {
      ReplacingFile file;
      if (!file.create(*files, name))
        return 3;
      file.write("written");
      std::vector<std::string> entries = tree_entries(scratch.path());
      if (c.unnamed && entries != std::vector<std::string>{"sub", "sub/sub"})
        return 4;
      if (c.committed && !file.commit())
        return 5;
    }
    if (!files->make_names_durable())
      return 7;
    return fcntl(0, F_GETFD) >= 0 ? 6 : 0;
  });
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  // 2: no unnamed files, 3: not created, 4: a named temporary file,
  // 5: not committed, 6: held, 7: a folder not flushed.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A temporary file in descriptor 0 is taken as any other: none is left.
  for (const std::string& entry : tree_entries(scratch.path()))
    EXPECT_EQ(entry.find(".chtconv-"), std::string::npos) << entry;
  if (c.name[0] != '/') {
    EXPECT_EQ(file_exists(name) ? read_file(name) : "", c.committed ? "written" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ReplacingFileClosedInputTest,
                         ::testing::Values(ClosedInputCase{"Named", false, "sub/out"},
                                           ClosedInputCase{"NamedOneDeeper", false, "sub/sub/out"},
                                           ClosedInputCase{"NamedDropped", false, "sub/out", false},
                                           ClosedInputCase{"NamedDroppedOneDeeper", false, "sub/sub/out", false},
                                           ClosedInputCase{"Unnamed", true, "sub/out"},
                                           ClosedInputCase{"UnnamedOneDeeper", true, "sub/sub/out"},
                                           ClosedInputCase{"Device", false, "/dev/null"},
                                           ClosedInputCase{"DeviceOneDeeper", false, "/dev/../dev/null"}),
                         [](const ::testing::TestParamInfo<ClosedInputCase>& info) {
                           return std::string(info.param.title);
                         });

// The old file is held across the rename that replaces it, in descriptor 0
// when standard input is closed: a rename that fails (the old file made a
// folder meanwhile) lets it go as well.
TEST(ReplacingFileClosedInput, TheOldFileHeldForARenameThatFailsIsLetGo) {
  ScratchDirectory scratch;
  std::string name = scratch / "out";
  write_file(name, "old");
  int status = wait_status_of_child([&] {
    std::unique_ptr<FileSystem> files = make_posix_file_system(false);
    ReplacingFile file;
    if (!file.create(*files, name))
      return 3;
    file.write("written");
    if (unlink(name.c_str()) != 0 || mkdir(name.c_str(), 0755) != 0)
      return 4;
    close(0);
    if (file.commit())
      return 5;
    return fcntl(0, F_GETFD) >= 0 ? 6 : 0;
  });
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  // 3: not created, 4: no folder made, 5: committed over a folder, 6: held.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ... and once the rename has replaced it, it is let go off this thread.
// In this process, not a child: the threads that close files are not
// carried into a child, which would wait for them forever.
TEST(ReplacingFileClosedInput, TheOldFileHeldForARenameThatReplacedItIsLetGo) {
  ScratchDirectory scratch;
  std::string name = scratch / "out";
  write_file(name, "old");
  std::unique_ptr<FileSystem> files = make_posix_file_system(false);
  Executor executor(1);
  files->use_executor(&executor);
  ReplacingFile file;
  ASSERT_TRUE(file.create(*files, name));
  file.write("written");
  int input = dup(0);
  close(0);
  bool committed = file.commit();
  executor.closes().wait_until_idle();
  bool held = fcntl(0, F_GETFD) >= 0;
  if (input >= 0) {
    dup2(input, 0);
    close(input);
  }
  EXPECT_TRUE(committed);
  EXPECT_FALSE(held) << "the old file is still held in descriptor 0";
  EXPECT_EQ(read_file(name), "written");
}

struct LeftoverCase {
  const char* title;
  bool unnamed;
  int leftovers;  // files of the next temporary names, there before the run
  bool written;
};

class ReplacingFileLeftoverTest : public ::testing::TestWithParam<LeftoverCase> {};

// A temporary file's name holds this process's id and a count: one that is
// taken, a leftover of an earlier process of the same id, is passed over,
// and a thousand of them in a row end the search.
TEST_P(ReplacingFileLeftoverTest, NamesTakenArePassedOver) {
  const LeftoverCase& c = GetParam();
  ScratchDirectory scratch;
  if (c.unnamed && !posix_writes_unnamed_files_in(scratch.path()))
    GTEST_SKIP() << "no unnamed temporary files in " << scratch.path() << " for this build";
  // The count comes next after that of a named temporary file seen here.
  std::unique_ptr<FileSystem> named = make_posix_file_system(false);
  std::string seen;
  {
    ReplacingFile probe;
    ASSERT_TRUE(probe.create(*named, scratch / "probe"));
    seen = directory_entries(scratch.path()).at(0);
  }
  std::size_t dash = seen.rfind('-');
  ASSERT_NE(dash, std::string::npos) << seen;
  unsigned long next = std::stoul(seen.substr(dash + 1)) + 1;
  for (int i = 0; i < c.leftovers; ++i)
    write_file(scratch / (seen.substr(0, dash + 1) + std::to_string(next + static_cast<unsigned long>(i))), "");
  write_file(scratch / "out", "old");

  std::unique_ptr<FileSystem> files = make_posix_file_system(c.unnamed);
  ReplacingFile file;
  bool written = file.create(*files, scratch / "out");
  if (written) {
    file.write("new");
    written = file.commit();
  }
  EXPECT_EQ(written, c.written);
  EXPECT_EQ(read_file(scratch / "out"), c.written ? "new" : "old");
  EXPECT_EQ(directory_entries(scratch.path()).size(), static_cast<std::size_t>(c.leftovers) + 1);
}

INSTANTIATE_TEST_SUITE_P(Names, ReplacingFileLeftoverTest,
                         ::testing::Values(LeftoverCase{"NamedPassesOverOne", false, 1, true},
                                           LeftoverCase{"NamedGivesUpAfterAThousand", false, 1000, false},
                                           LeftoverCase{"UnnamedPassesOverOne", true, 1, true},
                                           LeftoverCase{"UnnamedGivesUpAfterAThousand", true, 1000, false}),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) {
                           return std::string(info.param.title);
                         });

struct FlushCase {
  const char* title;
  std::vector<std::string> folders;  // in the scratch folder, or a path from the root
  // What the scratch folder's "d" becomes once noted: nothing, gone, or
  // a file put in its place.
  enum class Then { kStays, kGone, kFileInItsPlace } then;
  // How many descriptors the notes take: a folder noted twice is held once.
  std::size_t taken;
};

class UnflushedFoldersTest : public ::testing::TestWithParam<FlushCase> {};

// Every folder noted is flushed through the descriptor it was noted with,
// never opened again by its path: whatever the path names since (a file,
// nothing), the flush reaches the folder the names were given in and
// succeeds; a folder on a file system that cannot flush folders (/proc:
// EINVAL) keeps its names as it keeps them.  The flush lets every
// descriptor taken go.
TEST_P(UnflushedFoldersTest, FlushesEveryFolderNotedThroughItsDescriptor) {
  const FlushCase& c = GetParam();
  ScratchDirectory scratch;
  make_directory(scratch / "d");
  UnflushedFolders folders;
  std::vector<int> taken;
  for (const std::string& folder : c.folders) {
    std::string path = folder.starts_with('/') ? folder : scratch / folder;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    int noted = fd;
    folders.note(&noted);
    if (noted < 0)
      taken.push_back(fd);
    else
      close(noted);
  }
  EXPECT_EQ(taken.size(), c.taken);
  if (c.then != FlushCase::Then::kStays) {
    ASSERT_EQ(rename((scratch / "d").c_str(), (scratch / "was-d").c_str()), 0);
  }
  if (c.then == FlushCase::Then::kGone) {
    ASSERT_EQ(rmdir((scratch / "was-d").c_str()), 0);
  }
  if (c.then == FlushCase::Then::kFileInItsPlace)
    write_file(scratch / "d", "");
  EXPECT_TRUE(folders.flush_all());
  for (int fd : taken)
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " still open";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnflushedFoldersTest,
    ::testing::Values(FlushCase{"Folder", {"d"}, FlushCase::Then::kStays, 1},
                      FlushCase{"FolderNotedTwice", {"d", "d/."}, FlushCase::Then::kStays, 1},
                      FlushCase{"FolderGone", {"d"}, FlushCase::Then::kGone, 1},
                      FlushCase{"FileWhereTheFolderWas", {"d"}, FlushCase::Then::kFileInItsPlace, 1},
                      FlushCase{"FolderThatCannotBeFlushed", {"/proc/"}, FlushCase::Then::kStays, 1},
                      FlushCase{"Folders", {"d", "/proc/", "."}, FlushCase::Then::kStays, 3}),
    [](const ::testing::TestParamInfo<FlushCase>& info) { return std::string(info.param.title); });

struct IdentityCase {
  const char* title;
  const char* first;  // in the scratch folder
  const char* second;
  bool same;
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// Names of one file share an identity, a file that is there by what it is
// (hard links too), a name that is not there yet by the name its links
// give, without regard to case; other names have identities of their own.
TEST_P(IdentityTest, NamesOfOneFileShareIt) {
  const IdentityCase& c = GetParam();
  ScratchDirectory scratch;
  make_directory(scratch / "sub");
  write_file(scratch / "f", "f");
  if (link((scratch / "f").c_str(), (scratch / "h").c_str()) != 0)
    GTEST_SKIP() << "the scratch folder's file system has no hard links: " << std::strerror(errno);
  ASSERT_EQ(symlink("new", (scratch / "l").c_str()), 0);
  ASSERT_EQ(symlink("l", (scratch / "l2").c_str()), 0);
  ASSERT_EQ(symlink("../new", (scratch / "sub/up").c_str()), 0);
  std::unique_ptr<BatchFileSystem> files = make_posix_file_system();
  std::string first = files->identity_of(scratch / c.first);
  std::string second = files->identity_of(scratch / c.second);
  EXPECT_EQ(first == second, c.same) << first << "\n" << second;
}

INSTANTIATE_TEST_SUITE_P(Names, IdentityTest,
                         ::testing::Values(IdentityCase{"HardLinks", "f", "h", true},
                                           IdentityCase{"DanglingLinkAndTheNameItGives", "l", "new", true},
                                           IdentityCase{"ChainOfLinks", "l2", "new", true},
                                           IdentityCase{"LinkInAnotherFolder", "sub/up", "new", true},
                                           IdentityCase{"NamesDifferingInCase", "NEW", "new", true},
                                           IdentityCase{"TwoNamesNotThere", "new", "other", false},
                                           IdentityCase{"FileAndANameNotThere", "f", "new", false}),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                           return std::string(info.param.title);
                         });

// A dangling link rewritten, again and again, while its identity is asked
// for: the identity is that of the one name or the other, or of the link
// itself, never that of a name cut short.
TEST(RewrittenLinkTest, GivesTheIdentityOfAWholeName) {
  ScratchDirectory scratch;
  const std::string short_target = "s";
  const std::string long_target(200, 'n');
  std::unique_ptr<BatchFileSystem> files = make_posix_file_system();
  const std::set<std::string> whole = {files->identity_of(scratch / "x"), files->identity_of(scratch / short_target),
                                       files->identity_of(scratch / long_target)};
  ASSERT_EQ(symlink(short_target.c_str(), (scratch / "x").c_str()), 0);
  std::atomic<bool> done{false};
  std::thread rewriter([&] {
    for (int i = 0; !done.load(); ++i) {
      unlink((scratch / "x.new").c_str());
      if (symlink((i % 2 == 0 ? long_target : short_target).c_str(), (scratch / "x.new").c_str()) == 0)
        rename((scratch / "x.new").c_str(), (scratch / "x").c_str());
    }
  });
  std::set<std::string> seen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < deadline; ++i)
    seen.insert(files->identity_of(scratch / "x"));
  done.store(true);
  rewriter.join();
  for (const std::string& identity : seen)
    EXPECT_TRUE(whole.contains(identity)) << identity;
}

struct RefusedCase {
  const char* title;
  const char* name;   // in the scratch folder
  bool unprivileged;  // run as a user the permission bits bind
};

class ReplacingFileRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// What cannot be replaced is refused when the file is created, before
// anything is written: a folder, a file the user may not write, a name in
// a folder the user may not write in.
TEST_P(ReplacingFileRefusedTest, CreateFails) {
  const RefusedCase& c = GetParam();
  ScratchDirectory scratch;
  open_to_everyone(scratch.path());
  make_directory(scratch / "dir");
  make_directory(scratch / "closed");
  ASSERT_EQ(chmod((scratch / "closed").c_str(), 0555), 0);
  write_file(scratch / "ro", "old");
  ASSERT_EQ(chmod((scratch / "ro").c_str(), 0444), 0);
  int status = wait_status_of_child([&] {
    if (c.unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return 2;
    if (access(scratch.path().c_str(), X_OK) != 0)
      return 3;
    ReplacingFile file;
    return file.create(system_file_system(), scratch / c.name) ? 1 : 0;
  });
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2)
    GTEST_SKIP() << "cannot run as user nobody";
  if (WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "user nobody cannot reach the scratch folder (a private TMPDIR)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "created";
  EXPECT_EQ(read_file(scratch / "ro"), "old");
  EXPECT_EQ(directory_entries(scratch / "closed"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Names, ReplacingFileRefusedTest,
                         ::testing::Values(RefusedCase{"Folder", "dir", false},
                                           RefusedCase{"FileTheUserMayNotWrite", "ro", true},
                                           RefusedCase{"InAFolderTheUserMayNotWriteIn", "closed/out", true}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.title);
                         });

// A file its owner may write but not read is replaced all the same, and
// keeps its mode: where it cannot be held to read its attributes from
// (opened for reading, as a system without Linux's descriptors of a path
// holds it), they are taken from what the name was judged by.  Run as user
// nobody when the suite runs as root, whom no permission bits bind.
TEST(ReplacingFileWriteOnly, IsReplacedKeepingItsMode) {
  ScratchDirectory scratch;
  open_to_everyone(scratch.path());
  std::string name = scratch / "wo.cht";
  write_file(name, "old");
  bool as_root = geteuid() == 0;
  ASSERT_EQ(as_root ? chown(name.c_str(), 65534, 65534) : 0, 0);
  ASSERT_EQ(chmod(name.c_str(), 0200), 0);
  int status = wait_status_of_child([&] {
    if (as_root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return 2;
    if (access(scratch.path().c_str(), W_OK | X_OK) != 0)
      return 3;
    ReplacingFile file;
    if (!file.create(system_file_system(), name))
      return 4;
    file.write("new");
    return file.commit() ? 0 : 5;
  });
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2)
    GTEST_SKIP() << "cannot run as user nobody";
  if (WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "user nobody cannot reach the scratch folder (a private TMPDIR)";
  // 4: not created, 5: not committed.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat info {};
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0200U);
  ASSERT_EQ(chmod(name.c_str(), 0600), 0);
  EXPECT_EQ(read_file(name), "new");
}

// A device's end is at 0 however much it was given: a count written back
// into a header, as an import does, goes to it as to a file.
TEST(ReplacingFileTest, DeviceTakesAnOverwrite) {
  ReplacingFile file;
  if (access("/dev/null", W_OK) != 0 || !file.create(system_file_system(), "/dev/null"))
    GTEST_SKIP() << "no /dev/null to write to";
  file.write("header and records");
  file.overwrite_at(4, "count");
  EXPECT_TRUE(file.commit());
}

// Unnamed files are found where the system gives them, and nowhere else:
// not in a folder that is not there, nor where no file can be made.
TEST(UnnamedFilesTest, AreFoundWhereTheSystemGivesThem) {
  ScratchDirectory scratch;
  int probe = open(scratch.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  bool given = probe >= 0 && CHTCONV_KEEPS_EXTENDED_ATTRIBUTES != 0;
  if (probe >= 0)
    close(probe);
  EXPECT_EQ(posix_writes_unnamed_files_in(scratch.path()), given);
  EXPECT_EQ(posix_writes_unnamed_files_in(scratch.path() + "/"), given);
  EXPECT_FALSE(posix_writes_unnamed_files_in(scratch / "missing"));
  EXPECT_FALSE(posix_writes_unnamed_files_in("/proc"));
  // The empty name is the current folder.
  WorkingDirectory inside("/proc");
  EXPECT_FALSE(posix_writes_unnamed_files_in(""));
}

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

// Where Linux gives files without a name, the file being written has none
// until it is complete.
TEST(ReplacingFileTest, UnnamedTemporaryFileHasNoNameUntilCommitted) {
  if (CHTCONV_KEEPS_EXTENDED_ATTRIBUTES == 0)
    GTEST_SKIP() << "this build uses portable POSIX calls only: no files without a name";
  ScratchDirectory scratch;
  int probe = open(scratch.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0)
    GTEST_SKIP() << "the file system has no files without a name: " << std::strerror(errno);
  close(probe);
  std::unique_ptr<FileSystem> files = make_posix_file_system(true);
  ReplacingFile file;
  ASSERT_TRUE(file.create(*files, scratch / "out"));
  file.write("unnamed");
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{});
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(read_file(scratch / "out"), "unnamed");
}

// A device that takes no bytes (/dev/full: ENOSPC): the failed flush of the
// buffer ends all writing, and the commit says so.
TEST(ReplacingFileTest, FailedWriteEndsAllWriting) {
  ReplacingFile file;
  if (access("/dev/full", W_OK) != 0 || !file.create(system_file_system(), "/dev/full"))
    GTEST_SKIP() << "no /dev/full to write to";
  file.write(std::string(std::size_t{2} * 1024 * 1024, 'f'));
  EXPECT_EQ(file.writable(1), nullptr);
  EXPECT_FALSE(file.commit());
}

TEST(ReplacingFileTest, LoopOfLinksIsAFailure) {
  ScratchDirectory scratch;
  ASSERT_EQ(symlink("b", (scratch / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (scratch / "b").c_str()), 0);
  ReplacingFile file;
  EXPECT_FALSE(file.create(system_file_system(), scratch / "a"));
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"a", "b"}));
}

// A folder of the test's own in /dev/shm, a file system in memory, removed
// at the end; empty where there is none to be had.
struct MemoryFolder {
  MemoryFolder() {
    std::string templ = "/dev/shm/chtconv-test-XXXXXX";
    if (mkdtemp(templ.data()) != nullptr)
      path = templ;
  }
  ~MemoryFolder() {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove_all(path, ignored);
  }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  std::string path;
};

bool on_the_same_file_system(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

// The system copies a file only within one file system: from another, the
// rest is read and written, after what was read ahead, and comes out whole.
TEST(ReplacingFileTest, AppendsTheRestOfAFileOnAnotherFileSystem) {
  MemoryFolder other;
  ScratchDirectory scratch;
  if (other.path.empty())
    GTEST_SKIP() << "no folder of this test's own in /dev/shm: " << std::strerror(errno);
  if (on_the_same_file_system(other.path, scratch.path()))
    GTEST_SKIP() << "/dev/shm and " << scratch.path() << " are one file system";
  std::string bytes;
  for (int i = 0; i < 700000; ++i)
    bytes += static_cast<char>(i * 7);
  write_file(other.path + "/game.cht", bytes);

  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), other.path + "/game.cht"));
  char first[10];
  ASSERT_EQ(input.read(first, sizeof first), sizeof first);
  ReplacingFile copy;
  ASSERT_TRUE(copy.create(system_file_system(), scratch / "game.cht.bak", &input));
  EXPECT_TRUE(copy.append_rest_of(input));
  EXPECT_TRUE(copy.commit());
  EXPECT_EQ(read_file(scratch / "game.cht.bak"), bytes.substr(sizeof first));
}

// Nor does the system copy from a named pipe: what its writer gives is read
// and written.
TEST(ReplacingFileTest, AppendsTheRestOfANamedPipe) {
  ScratchDirectory scratch;
  const std::string pipe = scratch / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  const std::string bytes(4000, 'p');
  // The writer's open waits for the reader's, and its close ends the pipe.
  std::thread writer([&] {
    int fd = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
    }
  });
  InputFile input;
  bool appended = false;
  ReplacingFile copy;
  if (input.open(system_file_system(), pipe) && copy.create(system_file_system(), scratch / "copy"))
    appended = copy.append_rest_of(input) && copy.commit();
  else
    close(open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // lets the writer go
  writer.join();
  EXPECT_TRUE(appended);
  EXPECT_EQ(read_file(scratch / "copy"), bytes);
}

// The descriptors of this process that hold a file no name has any more.
int files_held_without_a_name() {
  int held = 0;
  for (const std::string& entry : directory_entries("/proc/self/fd")) {
    std::string target(4096, '\0');
    ssize_t length = readlink(("/proc/self/fd/" + entry).c_str(), target.data(), target.size());
    if (length > 0 && std::string_view(target.data(), static_cast<std::size_t>(length)).ends_with(" (deleted)"))
      ++held;
  }
  return held;
}

// Each old file is held across the rename that replaces it and closed on
// another thread: never more than a few dozen at once, and all of them
// soon after.
TEST(ReplacingFileTest, OldFilesReplacedAreAllLetGo) {
  if (access("/proc/self/fd", R_OK) != 0)
    GTEST_SKIP() << "no /proc/self/fd to count the descriptors held";
  ScratchDirectory scratch;
  std::unique_ptr<FileSystem> files = make_posix_file_system();
  int before = files_held_without_a_name();
  int most_held = 0;
  for (int i = 0; i < 300; ++i) {
    std::string name = scratch / ("f" + std::to_string(i % 30));
    write_file(name, "old");
    ReplacingFile file;
    ASSERT_TRUE(file.create(*files, name));
    file.write("new");
    ASSERT_TRUE(file.commit());
    most_held = std::max(most_held, files_held_without_a_name() - before);
  }
  EXPECT_TRUE(files->make_names_durable());
  EXPECT_LE(most_held, 64);
  // Generous: the closes wait for nothing but the file system.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (files_held_without_a_name() > before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(files_held_without_a_name(), before);
  EXPECT_EQ(read_file(scratch / "f7"), "new");
}

// A folder deeper than a path can name (longer than PATH_MAX), made and
// left through descriptors; the open folder at its end, and its path.
struct DeepFolder {
  int fd = -1;
  std::string path;
};

DeepFolder make_deep_folder(const std::string& top) {
  DeepFolder deep{open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), top};
  const std::string part(200, 'd');
  while (deep.fd >= 0 && deep.path.size() <= 4096 + part.size()) {
    if (mkdirat(deep.fd, part.c_str(), 0755) != 0)
      return {};
    int next = openat(deep.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(deep.fd);
    deep.fd = next;
    deep.path += "/" + part;
  }
  return deep;
}

std::string attribute_of(int fd, const char* name) {
  char value[256];
  ssize_t length = fgetxattr(fd, name, value, sizeof value);
  return length < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(length));
}

// An access ACL as the system stores it: the owner may read and write, the
// user 65534 and the mask only read, the group and others nothing.
const std::string kReadOnlyForOneUserAcl = hex_bytes(
    "02000000 0100 0600 ffffffff 0200 0400 feff0000 0400 0000 ffffffff 1000 0400 ffffffff 2000 0000 ffffffff");

struct HeldAttributeCase {
  const char* title;
  const char* attribute;
  std::string value;
  bool unnamed;
};

class HeldAttributeTest : public ::testing::TestWithParam<HeldAttributeCase> {
 protected:
  // Removed by a program that walks through descriptors, as it must here.
  void TearDown() override { run_shell("rm -rf \"$1\"", {scratch / std::string(200, 'd')}); }

  ScratchDirectory scratch;
};

// The attributes of the file replaced are read from the file that was
// judged and is held, not from a path to it, which may since lead elsewhere
// or, as here, name nothing at all: the file is deeper than a path can name.
TEST_P(HeldAttributeTest, ComeFromTheFileReplacedNotFromAPath) {
  if (CHTCONV_KEEPS_EXTENDED_ATTRIBUTES == 0)
    GTEST_SKIP() << "this build keeps no extended attributes";
  const HeldAttributeCase& c = GetParam();
  DeepFolder deep = make_deep_folder(scratch.path());
  ASSERT_GE(deep.fd, 0) << std::strerror(errno);
  int old = openat(deep.fd, "kept", O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
  ASSERT_GE(old, 0);
  ASSERT_EQ(write(old, "old", 3), 3);
  bool set = fsetxattr(old, c.attribute, c.value.data(), c.value.size(), 0) == 0;
  int error = errno;
  close(old);
  if (!set) {
    close(deep.fd);
    GTEST_SKIP() << "the file system refuses " << c.attribute << ": " << std::strerror(error);
  }
  {
    std::unique_ptr<FileSystem> files = make_posix_file_system(c.unnamed);
    ReplacingFile file;
    ASSERT_TRUE(file.create(*files, deep.path + "/kept")) << std::strerror(errno);
    file.write("new");
    EXPECT_TRUE(file.commit());
  }
  int now = openat(deep.fd, "kept", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(now, 0);
  char bytes[8];
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(read(now, bytes, sizeof bytes), 0))), "new");
  EXPECT_EQ(attribute_of(now, c.attribute), c.value);
  close(now);
  close(deep.fd);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, HeldAttributeTest,
    ::testing::Values(HeldAttributeCase{"UserAttribute", "user.note", "set by the user", true},
                      HeldAttributeCase{"UserAttributeByRename", "user.note", "set by the user", false},
                      HeldAttributeCase{"AccessAcl", "system.posix_acl_access", kReadOnlyForOneUserAcl, true}),
    [](const ::testing::TestParamInfo<HeldAttributeCase>& info) { return std::string(info.param.title); });

}  // namespace
