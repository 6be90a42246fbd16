// What replacing a file keeps: the permission bits with the set-id bits, the
// owner and a symbolic link of the name replaced, and the bytes of a file
// the user may not write; and a backup that the next import can replace.
// Run as a real process in a scratch directory.

#include <algorithm>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process_posix.h"
#include "test_support.h"

namespace {

// The import work file and, below it, the cheat file it must become. The name "A" is followed by
// 1, 0x01 and 010, which arrive in the record as 1, 1 and then 0, 1, 0. Change one of the two
// constants and the other has to follow.
const std::string kWork = crlf("#VER1\nA\n1\n0x01\n010\n");
const std::string kImported = header_bytes(1, 1) + ver1_record_bytes("A", 1, 1, 0, 1, 0);
const std::string kOld = example_cheat_file();

// Uses lstat, so a link would report its own mode and not that of its target. The mask 07777 drops
// the file type but keeps the set-id bits beside the permissions. If lstat fails, the expectation
// is recorded and the zeroed struct gives mode 0.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// readlink writes no terminating zero, so the string is built from the returned length. A failure
// gives a marker text that matches none of the expected targets, so a link replaced by a plain
// file shows up as a readable mismatch.
std::string link_target(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? std::string("<not a link>") : std::string(target, static_cast<std::size_t>(length));
}

struct ModeCase {
  const char* title;
  std::vector<std::pair<std::string, mode_t>> before;  // name, mode; a .wrk holds kWork, others kOld
  std::string argument;
  // Only the names listed here are checked. The read-only target case lists just its backup.
  std::vector<std::pair<std::string, mode_t>> after;
  // Run with standard input closed: the cheat file the backup copies opens
  // as descriptor 0.
  bool input_closed = false;
};

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, ReplacedFileKeepsItsModeAndBackupTakesTheTargets) {
  const ModeCase& c = GetParam();
  ScratchDirectory scratch;
  for (const auto& [name, mode] : c.before) {
    // g__1.wrk is what an export writes over, not a source here, so it starts with the old cheat
    // bytes like any other file to be replaced.
    write_file(scratch / name, name.ends_with(".wrk") && name != "g__1.wrk" ? kWork : kOld);
    // The mode is set after the bytes are written: a file already at 0444 could not be filled by
    // an ordinary user, and chmod, unlike file creation, is not narrowed by the umask.
    ASSERT_EQ(chmod((scratch / name).c_str(), mode), 0);
  }
  if (c.input_closed) {
    // The folder, the program and the argument go in as positional parameters, so spaces in a path
    // survive the shell. A failed cd skips the program and gives a non-zero status.
    EXPECT_EQ(run_shell("cd \"$1\" && \"$2\" \"$3\" 0<&- >/dev/null", {scratch.path(), CHTCONV_BINARY, c.argument}), 0);
  } else {
    RunResult result = run_chtconv(scratch.path(), {c.argument});
    EXPECT_EQ(result.status, 0) << result.out;
  }
  for (const auto& [name, mode] : c.after)
    EXPECT_EQ(mode_of(scratch / name), mode) << name;
}

// umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
// 022, a new file is expected at 0666 & ~022 = 0644.
const mode_t kMask = [] {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}();

// A backup takes the mode of the cheat file with the owner's write bit added: 0640 stays 0640,
// while 0444 becomes 0444 | 0200 = 0644. A file that did not exist before takes the umask default,
// whatever the mode of its source. The titles become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ModeTest,
    ::testing::Values(ModeCase{"ImportOverPrivateTarget",
                               {{"g.wrk", 0644}, {"g.cht", 0640}},
                               "g.wrk",
                               {{"g.cht", 0640}, {"g.cht.bak", 0640}}},
                      ModeCase{"BackupTakesTheTargetsModeNotTheOldBackups",
                               {{"g.wrk", 0644}, {"g.cht", 0600}, {"g.cht.bak", 0644}},
                               "g.wrk",
                               {{"g.cht", 0600}, {"g.cht.bak", 0600}}},
                      ModeCase{"ExportOverPrivateWorkFile",
                               {{"g.cht", 0644}, {"g__1.wrk", 0600}},
                               "g.cht",
                               {{"g__1.wrk", 0600}, {"g__1.txt", 0666 & ~kMask}}},
                      ModeCase{"NewFileTakesTheUsersDefault", {{"g.wrk", 0600}}, "g.wrk", {{"g.cht", 0666 & ~kMask}}},
                      ModeCase{"BackupOfReadOnlyTargetWithStandardInputClosed",
                               {{"g.wrk", 0644}, {"g.cht", 0444}},
                               "g.wrk",
                               {{"g.cht.bak", 0644}},
                               true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.title); });

TEST(OwnerEndToEnd, ReplacedTargetAndItsBackupKeepTheOwner) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user to set up this case";
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", kWork);
  write_file(scratch / "g.cht", kOld);
  // The two ids differ so that a swap of owner and group would show. As plain numbers they need no
  // entry in the user database.
  ASSERT_EQ(chown((scratch / "g.cht").c_str(), 4242, 4343), 0);
  run_chtconv(scratch.path(), {"g.wrk"});
  for (const char* name : {"g.cht", "g.cht.bak"}) {
    struct stat info {};
    ASSERT_EQ(stat((scratch / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u) << name;
    EXPECT_EQ(info.st_gid, 4343u) << name;
  }
  // Without this check, a run that made the backup but left the cheat file alone would pass, since
  // an untouched file keeps its owner too.
  EXPECT_EQ(read_file(scratch / "g.cht"), kImported);
}

TEST(LinkEndToEnd, LinkStaysALinkAndItsFileGetsTheBytes) {
  ScratchDirectory scratch;
  make_directory(scratch / "store");
  write_file(scratch / "store/real.cht", kOld);
  // A relative target is resolved from the folder that holds the link, so this reaches
  // store/real.cht whatever the current directory is.
  ASSERT_EQ(symlink("store/real.cht", (scratch / "g.cht").c_str()), 0);
  write_file(scratch / "g.wrk", kWork);
  RunResult result = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(link_target(scratch / "g.cht"), "store/real.cht");
  EXPECT_EQ(read_file(scratch / "store/real.cht"), kImported);
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), kOld);
  // The backup belongs beside the link, under the link's name. Neither it nor a temporary file may
  // remain in the folder of the real file.
  EXPECT_EQ(directory_entries(scratch / "store"), std::vector<std::string>{"real.cht"});
}

TEST(LinkEndToEnd, DanglingLinkGetsTheFileItNames) {
  ScratchDirectory scratch;
  make_directory(scratch / "store");
  // The folder store exists but new.wrk does not, so the export has to create the file through the
  // link instead of putting a plain file in the link's place.
  ASSERT_EQ(symlink((scratch / "store/new.wrk").c_str(), (scratch / "g__1.wrk").c_str()), 0);
  write_file(scratch / "g.cht", kOld);
  run_chtconv(scratch.path(), {"g.cht"});
  EXPECT_EQ(link_target(scratch / "g__1.wrk"), scratch / "store/new.wrk");
  EXPECT_EQ(read_file(scratch / "store/new.wrk"), read_file(scratch / "g__1.wrk"));
  EXPECT_NE(read_file(scratch / "store/new.wrk").find("#cht=g.CHT\r\n"), std::string::npos);
}

struct ReadOnlyCase {
  const char* title;
  std::vector<std::string> read_only;  // made 0444 before the run
  std::string argument;
  std::string console;  // after the banner, as UTF-8
  std::vector<std::string> unchanged;
};

class ReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {};

// On POSIX, renaming over a file asks for write permission on the folder, not on the file, so mode
// 0444 alone would not stop a replacement done by rename. These cases require the program to
// respect the file's own mode as well.
TEST_P(ReadOnlyTest, FileTheUserMayNotWriteKeepsItsBytes) {
  const ReadOnlyCase& c = GetParam();
  ScratchDirectory scratch;
  open_to_everyone(scratch.path());
  write_file(scratch / "g.wrk", kWork);
  write_file(scratch / "g.cht", kOld);
  write_file(scratch / "g.cht.bak", "older backup");
  write_file(scratch / "g__1.wrk", "old work file");
  // Everything the user may write, but for the file of the case.
  for (const std::string& name : directory_entries(scratch.path())) {
    bool read_only = std::find(c.read_only.begin(), c.read_only.end(), name) != c.read_only.end();
    // 0666 is set explicitly because under root these files belong to root, and the unprivileged
    // run could not write them with a usual default such as 0644.
    ASSERT_EQ(chmod((scratch / name).c_str(), read_only ? 0444 : 0666), 0);
  }
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& name : c.unchanged)
    before.emplace_back(name, read_file(scratch / name));

  // Root passes permission checks regardless of the mode bits, so the run has to be made without
  // root's rights for 0444 to mean anything.
  RunResult result = run_chtconv(scratch.path(), {c.argument}, RunAs::kUnprivileged);
  EXPECT_EQ(result.out, kBanner + cp932(c.console));
  for (const auto& [name, bytes] : before)
    EXPECT_EQ(read_file(scratch / name), bytes) << name;
  for (const std::string& name : directory_entries(scratch.path()))
    EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

// A failed write has a different reach in each case. An unwritable target is noticed after the
// backup is made, so the backup is not listed as unchanged. A failed backup ends the import before
// the cheat file is touched. A failed work file does not keep the export from going on to its text
// file.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"Target",
                                   {"g.cht"},
                                   "g.wrk",
                                   " 【wrk2cht】g.WRK -> g.cht\n"
                                   "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"
                                   " 【書き込みエラー】ファイル [g.cht] を書き込めませんでした。\n",
                                   {"g.cht"}},
                      ReadOnlyCase{"BackupStopsTheImport",
                                   {"g.cht.bak"},
                                   "g.wrk",
                                   " 【wrk2cht】g.WRK -> g.cht\n"
                                   "　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n",
                                   {"g.cht", "g.cht.bak"}},
                      ReadOnlyCase{"WorkFileOfAnExport",
                                   {"g__1.wrk"},
                                   "g.cht",
                                   " 【cht2wrk1g.CHT】 -> g__1.wrk\n"
                                   " 【書き込みエラー】ファイル [g__1.wrk] を書き込めませんでした。\n"
                                   " 【cht2txt g.CHT】 -> g__1.txt\n",
                                   {"g__1.wrk"}}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.title); });

// As root, what the unprivileged user ("nobody") needs to run the program
// in the directory, beside the copy of the program that run_chtconv gives
// it: the directory within reach.  Empty when it is, else why not.
std::string unprivileged_run_refused(const std::string& directory) {
  if (geteuid() != 0)
    return "";
  // Giving up root cannot be undone, so it happens in a child and the test process keeps its
  // rights. The child answers through its exit status: 0 for reachable, 1 for rights not dropped,
  // 3 for a folder it cannot write or enter.
  int status = wait_status_of_child([&] {
    // The order matters: after setuid the process may no longer change its groups, so the
    // supplementary groups and the group id go first.
    bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
    return !dropped ? 1 : access(directory.c_str(), W_OK | X_OK) != 0 ? 3 : 0;
  });
  // A child ended by a signal has no exit status; it is mapped to -1 and lands in the default
  // branch.
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0: return "";
    case 3: return "user nobody cannot reach the scratch folder (a private TMPDIR)";
    default: return "cannot run as user nobody";
  }
}

// Hands the directory and its files to the unprivileged user, as root.
void give_to_unprivileged_user(const std::string& directory) {
  // Without root there is nothing to hand over, as the test's files already belong to the user
  // running it.
  if (geteuid() != 0)
    return;
  open_to_everyone(directory);
  // Only files present at the time of the call change hands, so callers write theirs first. A
  // failed ASSERT here leaves this function but does not stop the calling test.
  for (const std::string& name : directory_entries(directory))
    ASSERT_EQ(chown(std::string(directory).append("/").append(name).c_str(), 65534, 65534), 0) << name;
}

struct SetIdCase {
  const char* title;
  bool as_root;  // root on root's file, or the unprivileged user on its own
  // The output of the run, not its input: g.wrk is imported into g.cht, and g.cht is exported to
  // g__1.wrk.
  std::string replaced;
  std::string argument;
};

class SetIdTest : public ::testing::TestWithParam<SetIdCase> {};

TEST_P(SetIdTest, ReplacedFileKeepsItsSetIdBits) {
  const SetIdCase& c = GetParam();
  if (c.as_root && geteuid() != 0)
    GTEST_SKIP() << "only root runs the program on a file of root's";
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", kWork);
  write_file(scratch / "g.cht", kOld);
  write_file(scratch / "g__1.wrk", "old work file");
  if (!c.as_root) {
    give_to_unprivileged_user(scratch.path());
    std::string refused = unprivileged_run_refused(scratch.path());
    if (!refused.empty())
      GTEST_SKIP() << refused;
  }
  std::string path = scratch / c.replaced;
  // This has to come after the files are handed over, because a change of owner can clear the
  // set-id bits.
  ASSERT_EQ(chmod(path.c_str(), 06755), 0);
  // The set-group-id bit stays only on a file of one's own groups.
  mode_t mode = mode_of(path);
  std::string old_bytes = read_file(path);

  RunResult result = run_chtconv(scratch.path(), {c.argument}, c.as_root ? RunAs::kSelf : RunAs::kUnprivileged);
  EXPECT_EQ(result.status, 0);
  // A file left alone would keep its mode as well, so the mode check below counts only once the
  // bytes have changed.
  EXPECT_NE(read_file(path), old_bytes) << "not replaced";
  EXPECT_EQ(mode_of(path), mode) << std::oct << "mode " << mode_of(path) << ", was " << mode;
}

INSTANTIATE_TEST_SUITE_P(Files, SetIdTest,
                         ::testing::Values(SetIdCase{"RootsCheatFileImportedByRoot", true, "g.cht", "g.wrk"},
                                           SetIdCase{"RootsWorkFileExportedByRoot", true, "g__1.wrk", "g.cht"},
                                           SetIdCase{"UsersCheatFileImportedByTheUser", false, "g.cht", "g.wrk"},
                                           SetIdCase{"UsersWorkFileExportedByTheUser", false, "g__1.wrk", "g.cht"}),
                         [](const ::testing::TestParamInfo<SetIdCase>& info) { return std::string(info.param.title); });

// A file of another user's that this one may write becomes its own when
// replaced: its set-id bits, which would now lend this user's rights to
// whoever runs it, are not set again.
TEST(SetIdEndToEnd, FileOfAnotherUserLosesItsSetIdBits) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user to set up this case";
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", kWork);
  write_file(scratch / "g.cht", kOld);
  give_to_unprivileged_user(scratch.path());
  std::string refused = unprivileged_run_refused(scratch.path());
  if (!refused.empty())
    GTEST_SKIP() << refused;
  std::string path = scratch / "g.cht";
  // The cheat file goes back to root while the folder and the other files stay with the
  // unprivileged user. The chmod follows the chown so that the set-id bits are still there when
  // the run starts.
  ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(path.c_str(), 06777), 0);

  RunResult result = run_chtconv(scratch.path(), {"g.wrk"}, RunAs::kUnprivileged);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(path), kImported);
  // Of 06777, only 06000 is lost; the permission bits 0777 carry over to the new file.
  EXPECT_EQ(mode_of(path), 0777u) << std::oct << "mode " << mode_of(path);
}

TEST(ReadOnlyCheatFileEndToEnd, BackupStaysWritableSoTheNextImportReplacesIt) {
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", kWork);
  write_file(scratch / "g.cht", kOld);
  give_to_unprivileged_user(scratch.path());
  std::string refused = unprivileged_run_refused(scratch.path());
  if (!refused.empty())
    GTEST_SKIP() << refused;
  ASSERT_EQ(chmod((scratch / "g.cht").c_str(), 0444), 0);
  // Root replaces the read-only cheat file; another user gets a write error
  // after the backup is made.  Either way the backup is there.
  run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(mode_of(scratch / "g.cht.bak"), 0644);

  ASSERT_EQ(chmod((scratch / "g.cht").c_str(), 0644), 0);
  // What the cheat file holds now depends on who ran the first import: the imported bytes under
  // root, the old ones otherwise. The backup is therefore compared with what is read here, not
  // with a constant.
  std::string held = read_file(scratch / "g.cht");
  write_file(scratch / "g.wrk", crlf("#VER1\nB\n2\n0x02\n010\n"));
  // Run without root's rights, since root could replace even a read-only backup and the test would
  // then prove nothing.
  RunResult result = run_chtconv(scratch.path(), {"g.wrk"}, RunAs::kUnprivileged);
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), held);
  EXPECT_EQ(read_file(scratch / "g.cht"), header_bytes(1, 1) + ver1_record_bytes("B", 2, 2, 0, 1, 0));
}

}  // namespace
