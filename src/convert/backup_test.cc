#include "convert/backup.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "test_support.h"

namespace {

bool ok(ConversionStatus status) { return !failed(status); }

struct BackupRun {
  bool result = false;
  std::string console;
};

BackupRun backup_of(const std::string& target) {
  BackupRun run;
  RenderedEvents console;
  Backup backup;
  run.result = ok(backup.begin(system_file_system(), console, target, backup_name(target))) && ok(backup.finish());
  run.console = console.bytes();
  return run;
}

TEST(Backup, NoTargetDoesNothingSilently) {
  ScratchDirectory scratch;
  BackupRun backup = backup_of(scratch / "game.cht");
  EXPECT_TRUE(backup.result);
  EXPECT_EQ(backup.console, "");
  EXPECT_TRUE(directory_entries(scratch.path()).empty());
}

TEST(Backup, ReplacesAnOlderBackupWithTheTargetsBytes) {
  ScratchDirectory scratch;
  std::string target = scratch / "game.cht";
  std::string bytes("\x01\0\0\0\r\n\x1a\xff", 8);
  write_file(target, bytes);
  write_file(target + ".bak", "an older backup, longer than the target");
  BackupRun backup = backup_of(target);
  EXPECT_TRUE(backup.result);
  EXPECT_EQ(read_file(target + ".bak"), bytes);
  EXPECT_EQ(read_file(target), bytes);
  EXPECT_EQ(backup.console, cp932("　　※バックアップ作成 (" + target + " -> " + target + ".bak)\n"));
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"game.cht", "game.cht.bak"}));
}

TEST(Backup, EmptyTargetGivesEmptyBackup) {
  ScratchDirectory scratch;
  write_file(scratch / "e.cht", "");
  BackupRun backup = backup_of(scratch / "e.cht");
  EXPECT_TRUE(backup.result);
  EXPECT_EQ(read_file(scratch / "e.cht.bak"), "");
  std::string target = scratch / "e.cht";
  EXPECT_EQ(backup.console, cp932("　　※バックアップ作成 (" + target + " -> " + target + ".bak)\n"));
}

TEST(Backup, LargeTargetIsCopiedWhole) {
  ScratchDirectory scratch;
  std::string bytes;
  for (int i = 0; i < 700000; ++i)
    bytes += static_cast<char>(i * 7);
  write_file(scratch / "big.cht", bytes);
  EXPECT_TRUE(backup_of(scratch / "big.cht").result);
  EXPECT_EQ(read_file(scratch / "big.cht.bak"), bytes);
}

TEST(Backup, TargetThatCannotBeReadIsNotReportedAsBackedUp) {
  ScratchDirectory scratch;
  make_directory(scratch / "dir.cht");
  BackupRun backup = backup_of(scratch / "dir.cht");
  EXPECT_FALSE(backup.result);
  std::string target = scratch / "dir.cht";
  EXPECT_EQ(backup.console, cp932("　　※バックアップ作成失敗 (" + target + " -> " + target + ".bak)\n"));
  EXPECT_FALSE(file_exists(target + ".bak"));
}

// The target cannot be read (operation 1), or its copy cannot be made
// (operation 2): said at once, and the import told to stop there.
TEST(Backup, CopyThatCannotBeginSaysSoAtOnce) {
  for (long fail_at : {1L, 2L}) {
    const MemoryFileSystem::Files before = {{"g.cht", "target"}, {"g.cht.bak", "older backup"}};
    MemoryFileSystem files(before);
    files.fail_operation_at(fail_at);
    RenderedEvents console;
    Backup backup;
    EXPECT_FALSE(ok(backup.begin(files, console, "g.cht", backup_name("g.cht")))) << fail_at;
    EXPECT_EQ(console.bytes(), cp932("　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n")) << fail_at;
    EXPECT_FALSE(ok(backup.finish())) << fail_at;
    EXPECT_EQ(files.files(), before) << fail_at;
  }
}

// The copy fails part way, at any of its operations after the two opens
// (its reads, its write, its flushes, on the thread that copies), by a
// failed operation or for want of memory: said when the import waits for
// it, and the older backup kept.
TEST(Backup, CopyThatFailsPartWaySaysSoWhenWaitedFor) {
  const MemoryFileSystem::Files before = {{"g.cht", "the target, in more than one read"}, {"g.cht.bak", "older"}};
  long copy_operations = 0;
  {
    MemoryFileSystem files(before);
    RenderedEvents console;
    Backup backup;
    ASSERT_TRUE(ok(backup.begin(files, console, "g.cht", backup_name("g.cht"))));
    ASSERT_TRUE(ok(backup.wait()));
    copy_operations = files.operations_counted();
  }
  ASSERT_GT(copy_operations, 5);
  for (bool memory_refused : {false, true}) {
    for (long n = 3; n <= copy_operations; ++n) {
      SCOPED_TRACE((memory_refused ? "memory refused at operation " : "failed operation ") + std::to_string(n));
      MemoryFileSystem files(before);
      if (memory_refused)
        files.refuse_memory_at(n);
      else
        files.fail_operation_at(n);
      RenderedEvents console;
      Backup backup;
      EXPECT_TRUE(ok(backup.begin(files, console, "g.cht", backup_name("g.cht"))));
      EXPECT_FALSE(ok(backup.finish()));
      EXPECT_EQ(console.bytes(), cp932("　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n"));
      EXPECT_EQ(files.files(), before);
    }
  }
}

TEST(Backup, CopyTakesTheBackupNameOnlyWhenFinished) {
  ScratchDirectory scratch;
  std::string target = scratch / "game.cht";
  write_file(target, "target");
  write_file(target + ".bak", "older backup");
  RenderedEvents console;
  {
    Backup abandoned;
    ASSERT_TRUE(ok(abandoned.begin(system_file_system(), console, target, backup_name(target))));
  }
  EXPECT_EQ(read_file(target + ".bak"), "older backup");
  Backup backup;
  ASSERT_TRUE(ok(backup.begin(system_file_system(), console, target, backup_name(target))));
  EXPECT_EQ(read_file(target + ".bak"), "older backup");
  EXPECT_EQ(console.bytes(), "");
  EXPECT_TRUE(ok(backup.finish()));
  EXPECT_EQ(read_file(target + ".bak"), "target");
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"game.cht", "game.cht.bak"}));
}

}  // namespace
