// In a folder that is sticky and writable by everyone, as /tmp is, a
// symbolic link of a name the program writes or reads is followed only when
// its owner is the user running the program or the folder's owner, and
// another user's regular file or named pipe there is not written: what
// another user planted there never sends what the program writes to a file,
// a device or a reader of their choosing, nor makes the program copy a file
// of their choosing where they can read it.  Run as root, with what is
// planted given to the unprivileged user "nobody"; whatever the system's
// fs.protected_* settings are, the program applies the rule itself.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const std::string kWork = crlf("#VER1\nA\n1\n0x01\n010\n");
const std::string kText = "A,1,0x01,010\n";
const std::string kImported = header_bytes(1, 1) + ver1_record_bytes("A", 1, 1, 0, 1, 0);
const std::string kPrecious = "bytes another user wants destroyed";

// The unprivileged user's ids; empty why when there is one to give links to.
struct OtherUser {
  uid_t uid = 0;
  gid_t gid = 0;
};

std::string other_user(OtherUser* user) {
  if (geteuid() != 0)
    return "only root can give a link to another user";
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0)
    return "this machine has no unprivileged user \"nobody\"";
  user->uid = entry->pw_uid;
  user->gid = entry->pw_gid;
  return "";
}

std::string link_target(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? std::string("<not a link>") : std::string(target, static_cast<std::size_t>(length));
}

// A symbolic link owned by uid; why it could not be made otherwise.
std::string make_link(const std::string& target, const std::string& name, uid_t uid, gid_t gid) {
  if (symlink(target.c_str(), name.c_str()) != 0)
    return std::string("symlink: ") + std::strerror(errno);
  if (lchown(name.c_str(), uid, gid) != 0)
    return std::string("this file system does not let root give a link away: ") + std::strerror(errno);
  return "";
}

// A character device of the test's own (the same device as /dev/null, so
// that writing to it would harm nothing) outside the shared folder.
std::string make_device(const std::string& path) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    return std::string("root may not make device nodes here: ") + std::strerror(errno);
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0)
    return std::string("the scratch folder's file system does not open devices (nodev): ") + std::strerror(errno);
  close(fd);
  return "";
}

// A scratch folder that others may enter (0755), holding "shared", sticky
// and writable by everyone, and "priv", which only its owner may enter; the
// test is skipped where there is no other user to plant things as.
class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = other_user(&nobody_);
    if (!why.empty())
      GTEST_SKIP() << why;
    ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
    shared_ = scratch_ / "shared";
    make_shared(0, 01777);
    make_directory(scratch_ / "priv");
    ASSERT_EQ(chmod((scratch_ / "priv").c_str(), 0700), 0);
  }

  // The shared folder again, owned by owner with the mode given.
  void make_shared(uid_t owner, mode_t mode) {
    if (!file_exists(shared_))
      make_directory(shared_);
    ASSERT_EQ(chmod(shared_.c_str(), mode), 0);
    ASSERT_EQ(chown(shared_.c_str(), owner, static_cast<gid_t>(-1)), 0);
  }

  std::string in_shared(const std::string& name) const { return shared_ + "/" + name; }

  // A link of nobody's; false, the test skipped, where it cannot be made.
  bool plant_link(const std::string& target, const std::string& name) {
    return plant_link_as(target, name, nobody_.uid);
  }
  bool plant_link_as(const std::string& target, const std::string& name, uid_t owner) {
    std::string why = make_link(target, name, owner, owner == 0 ? 0 : nobody_.gid);
    if (why.empty())
      return true;
    skip_why_ = why;
    return false;
  }

  OtherUser nobody_;
  ScratchDirectory scratch_;
  std::string shared_;
  std::string skip_why_;
};

// What a run left in a folder: every name, and the bytes of each regular
// file, so that a refused run is seen to have changed nothing.
std::vector<std::pair<std::string, std::string>> contents_of(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const std::string& name : directory_entries(folder)) {
    struct stat info {};
    std::string path = folder;
    path.append("/").append(name);
    bool regular = lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    contents.emplace_back(name, regular ? read_file(path) : "<not a regular file>");
  }
  return contents;
}

// Each name a run writes, the run that writes it, and what it prints when
// that name cannot be written.  An import's backup reads its target as any
// source is read: a link planted as the target is refused there first, and
// the import stops before it would refuse the target.
struct WrittenCase {
  const char* title;
  const char* source;  // the source's name; its bytes follow from its extension
  const char* written;
  const char* refused;            // the console after the banner, the link refused
  std::vector<const char*> kept;  // names of the folder that keep their bytes when refused
};

const char* const kBackupFailed =
    " 【wrk2cht】g.WRK -> g.cht\n"
    "　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n";

const WrittenCase kWrittenCases[] = {
    {"WorkFile",
     "g.cht",
     "g__1.wrk",
     " 【cht2wrk1g.CHT】 -> g__1.wrk\n"
     " 【書き込みエラー】ファイル [g__1.wrk] を書き込めませんでした。\n"
     " 【cht2txt g.CHT】 -> g__1.txt\n",
     {"g.cht"}},
    {"TextList",
     "g.cht",
     "g__1.txt",
     " 【cht2wrk1g.CHT】 -> g__1.wrk\n"
     " 【cht2txt g.CHT】 -> g__1.txt\n"
     " 【書き込みエラー】ファイル [g__1.txt] を書き込めませんでした。\n",
     {"g.cht"}},
    {"CheatFileOfAWorkFileImport", "g.wrk", "g.cht", kBackupFailed, {"g.wrk"}},
    {"CheatFileOfATextListImport",
     "g.txt",
     "g.cht",
     " 【txt2cht】g.TXT -> g.cht\n"
     "　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n",
     {"g.txt"}},
    {"BackupStopsTheImport", "g.wrk", "g.cht.bak", kBackupFailed, {"g.wrk", "g.cht"}},
};

std::string source_bytes(const std::string& source) {
  if (source.ends_with(".wrk"))
    return kWork;
  if (source.ends_with(".txt"))
    return kText;
  return example_cheat_file();
}

// The source of the case in the shared folder (and, for the backup, the
// cheat file it copies).
void fill_shared_folder(const std::string& shared, const WrittenCase& c) {
  write_file(shared + "/" + c.source, source_bytes(c.source));
  if (std::string(c.written) == "g.cht.bak")
    write_file(shared + "/g.cht", example_cheat_file());
}

enum class Target { kFile, kDevice };

struct PlantedCase {
  const WrittenCase* written;
  Target target;
};

class PlantedLinkTest : public SharedFolder, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLinkTest, IsRefusedAndWhatItNamesKeepsItsBytes) {
  const WrittenCase& c = *GetParam().written;
  fill_shared_folder(shared_, c);
  std::string target = scratch_ / "precious";
  if (GetParam().target == Target::kDevice) {
    std::string why = make_device(target);
    if (!why.empty())
      GTEST_SKIP() << why;
  } else {
    write_file(target, kPrecious);
  }
  if (!plant_link(target, in_shared(c.written)))
    GTEST_SKIP() << skip_why_;
  std::vector<std::pair<std::string, std::string>> before;
  for (const char* name : c.kept)
    before.emplace_back(name, read_file(in_shared(name)));

  RunResult result = run_chtconv(shared_, {c.source});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(c.refused));
  EXPECT_EQ(link_target(in_shared(c.written)), target);
  struct stat info {};
  ASSERT_EQ(lstat(target.c_str(), &info), 0);
  if (GetParam().target == Target::kDevice)
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
  else
    EXPECT_EQ(read_file(target), kPrecious);
  for (const auto& [name, bytes] : before)
    EXPECT_EQ(read_file(in_shared(name)), bytes) << name;
  for (const std::string& name : directory_entries(shared_))
    EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

std::vector<PlantedCase> planted_cases() {
  std::vector<PlantedCase> cases;
  for (const WrittenCase& c : kWrittenCases)
    for (Target target : {Target::kFile, Target::kDevice})
      cases.push_back({&c, target});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedLinkTest, ::testing::ValuesIn(planted_cases()),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) {
                           return std::string(info.param.written->title) +
                                  (info.param.target == Target::kDevice ? "ToADevice" : "ToAFile");
                         });

using PlantedLinkEndToEnd = SharedFolder;

// A link in the folder part of the name is judged as the last one is, by
// the backup's read first.
TEST_F(PlantedLinkEndToEnd, LinkInTheFolderPartIsRefused) {
  make_directory(scratch_ / "elsewhere");
  write_file(scratch_ / "elsewhere/g.cht", kPrecious);
  if (!plant_link(scratch_ / "elsewhere", in_shared("d")))
    GTEST_SKIP() << skip_why_;
  write_file(scratch_ / "g.wrk", kWork);
  // The import's target is reached through a link of the running user's
  // own, in a folder that is not shared, and then the planted one.
  ASSERT_EQ(symlink("shared/d/g.cht", (scratch_ / "g.cht").c_str()), 0);

  RunResult result = run_chtconv(scratch_.path(), {"g.wrk"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(kBackupFailed));
  EXPECT_EQ(read_file(scratch_ / "elsewhere/g.cht"), kPrecious);
  EXPECT_EQ(directory_entries(scratch_ / "elsewhere"), std::vector<std::string>{"g.cht"});
  EXPECT_FALSE(file_exists(scratch_ / "g.cht.bak"));
}

// A chain of links is judged at every link, not only at the first.
TEST_F(PlantedLinkEndToEnd, PlantedLinkFurtherOnAChainIsRefused) {
  fill_shared_folder(shared_, kWrittenCases[1]);
  write_file(scratch_ / "precious", kPrecious);
  ASSERT_EQ(symlink("hop", in_shared("g__1.txt").c_str()), 0);
  if (!plant_link(scratch_ / "precious", in_shared("hop")))
    GTEST_SKIP() << skip_why_;

  RunResult result = run_chtconv(shared_, {"g.cht"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(kWrittenCases[1].refused));
  EXPECT_EQ(read_file(scratch_ / "precious"), kPrecious);
  EXPECT_EQ(link_target(in_shared("g__1.txt")), "hop");
}

// Who made the link, and who owns the folder it is in, such that the link
// is followed as before, for reading and for writing: the backup copies
// the link's file, and the replace keeps the link and writes its file.
struct TrustedCase {
  const char* title;
  bool folder_of_nobody;
  bool link_of_nobody;
  mode_t folder_mode;
};

class TrustedLinkTest : public SharedFolder, public ::testing::WithParamInterface<TrustedCase> {};

TEST_P(TrustedLinkTest, IsFollowed) {
  const TrustedCase& c = GetParam();
  make_shared(c.folder_of_nobody ? nobody_.uid : 0, c.folder_mode);
  fill_shared_folder(shared_, kWrittenCases[2]);
  std::string target = scratch_ / "store.cht";
  write_file(target, kPrecious);
  if (!plant_link_as(target, in_shared("g.cht"), c.link_of_nobody ? nobody_.uid : 0))
    GTEST_SKIP() << skip_why_;

  RunResult result = run_chtconv(shared_, {"g.wrk"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(link_target(in_shared("g.cht")), target);
  EXPECT_EQ(read_file(target), kImported);
  EXPECT_EQ(read_file(in_shared("g.cht.bak")), kPrecious);
}

INSTANTIATE_TEST_SUITE_P(Owners, TrustedLinkTest,
                         ::testing::Values(TrustedCase{"MadeByTheRunningUser", false, false, 01777},
                                           TrustedCase{"MadeByTheFoldersOwner", true, true, 01777},
                                           TrustedCase{"InAFolderNotWritableByOthers", false, true, 01755},
                                           TrustedCase{"InAFolderThatIsNotSticky", false, true, 0777}),
                         [](const ::testing::TestParamInfo<TrustedCase>& info) {
                           return std::string(info.param.title);
                         });

// Each name a run reads through a link planted in the shared folder, to a
// private file of the running user's that another user wants a copy of:
// the source of an import, the cheat file an import's backup copies, the
// source of an export.  The link is not followed: the name is one that
// cannot be read, said as for any other (an import's read error; an
// export's source that cannot be opened is passed over in silence; a
// single name that cannot be opened is not found), and no file is written
// from it.
struct ReadCase {
  const char* title;
  const char* link;    // planted in the shared folder, to ../priv/secret
  std::string secret;  // the private file's bytes
  const char* other;   // another file of the run in the shared folder, or ""
  const char* argument;
  int status;
  const char* console;  // after the banner
};

const ReadCase kReadCases[] = {
    {"SourceOfAnImportInAPattern", "s.wrk", crlf("#VER1\nsecret\n1\n0x01\n010\n"), "", "*", 0,
     " 【wrk2cht】s.WRK -> s.cht\n 【読み込みエラー】ファイル [s.WRK] を開けません。\n"},
    {"SourceOfATextListImportInAPattern", "s.txt", "secret line\n", "", "s*", 0,
     " 【txt2cht】s.TXT -> s.cht\n 【読み込みエラー】ファイル [s.TXT] を開けません。\n"},
    {"CheatFileTheBackupCopies", "g.cht", "secret line\n", "g.wrk", "g.wrk", 0, kBackupFailed},
    {"SourceOfAnExportInAPattern", "loot.cht", example_cheat_file(), "", "*.cht", 0, ""},
    {"SourceOfAnExportGivenAlone", "loot.cht", example_cheat_file(), "", "loot.cht", 255,
     " 【指定のファイルは存在しません】\n"},
};

class PlantedReadTest : public SharedFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PlantedReadTest, IsARefusedReadAndCopiesNothing) {
  const ReadCase& c = GetParam();
  std::string secret = scratch_ / "priv/secret";
  write_file(secret, c.secret);
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  if (*c.other != '\0')
    write_file(in_shared(c.other), source_bytes(c.other));
  if (!plant_link("../priv/secret", in_shared(c.link)))
    GTEST_SKIP() << skip_why_;
  std::vector<std::pair<std::string, std::string>> before = contents_of(shared_);

  RunResult result = run_chtconv(shared_, {c.argument});
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, kBanner + cp932(c.console));
  EXPECT_EQ(contents_of(shared_), before) << "a file was written from what the link names";
  EXPECT_EQ(read_file(secret), c.secret);
}

INSTANTIATE_TEST_SUITE_P(Reads, PlantedReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.title); });

// A regular file or a named pipe that another user made in the shared
// folder under a name the program writes: it is neither written nor
// replaced, and a copy of it is not made for a backup, since the cheat file
// it stands for will not be replaced.  The running user's cheat file is
// private; the planted file is open to everyone, and a planted pipe has
// its reader waiting.
enum class Planted { kFile, kPipe };

struct PlantedOutputCase {
  const char* title;
  const char* source;
  const char* planted;
  Planted kind;
  const char* console;       // after the banner
  const char* also_written;  // the other name the run writes, or ""
};

const PlantedOutputCase kPlantedOutputs[] = {
    {"WorkFileOfAnExport", "g.cht", "g__1.wrk", Planted::kFile, kWrittenCases[0].refused, "g__1.txt"},
    {"TextListOfAnExport", "g.cht", "g__1.txt", Planted::kFile, kWrittenCases[1].refused, "g__1.wrk"},
    {"PipeAsTheTextList", "g.cht", "g__1.txt", Planted::kPipe, kWrittenCases[1].refused, "g__1.wrk"},
    {"PipeAsTheWorkFile", "g.cht", "g__1.wrk", Planted::kPipe, kWrittenCases[0].refused, "g__1.txt"},
    {"CheatFileOfAnImport", "g.wrk", "g.cht", Planted::kFile, kBackupFailed, ""},
    {"BackupOfAnImport", "g.wrk", "g.cht.bak", Planted::kFile, kBackupFailed, ""},
};

class PlantedOutputTest : public SharedFolder, public ::testing::WithParamInterface<PlantedOutputCase> {};

TEST_P(PlantedOutputTest, IsNeitherWrittenNorReplaced) {
  const PlantedOutputCase& c = GetParam();
  write_file(in_shared(c.source), source_bytes(c.source));
  ASSERT_EQ(chmod(in_shared(c.source).c_str(), 0600), 0);
  if (std::string(c.planted) == "g.cht.bak")
    write_file(in_shared("g.cht"), example_cheat_file());
  std::string planted = in_shared(c.planted);
  int reader = -1;
  if (c.kind == Planted::kPipe) {
    ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0);
    reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
  } else {
    write_file(planted, kPrecious);
  }
  ASSERT_EQ(chown(planted.c_str(), nobody_.uid, nobody_.gid), 0);
  ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
  std::vector<std::pair<std::string, std::string>> before = contents_of(shared_);

  RunResult result = run_chtconv(shared_, {c.source});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(c.console));
  struct stat info {};
  ASSERT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody_.uid) << "the planted file was replaced";
  if (c.kind == Planted::kPipe) {
    char got[64];
    ssize_t length = read(reader, got, sizeof got);
    close(reader);
    EXPECT_LE(length, 0) << "the planted pipe's reader got what was written";
  }
  std::vector<std::pair<std::string, std::string>> after = contents_of(shared_);
  std::erase_if(after, [&](const auto& entry) { return entry.first == c.also_written; });
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlantedOutputTest, ::testing::ValuesIn(kPlantedOutputs),
                         [](const ::testing::TestParamInfo<PlantedOutputCase>& info) {
                           return std::string(info.param.title);
                         });

// Another user's file is written where the rule trusts it: the folder is
// that user's, or it is not both sticky and writable by others.
struct TrustedFileCase {
  const char* title;
  bool folder_of_nobody;
  mode_t folder_mode;
};

class TrustedFileTest : public SharedFolder, public ::testing::WithParamInterface<TrustedFileCase> {};

TEST_P(TrustedFileTest, IsReplaced) {
  const TrustedFileCase& c = GetParam();
  make_shared(c.folder_of_nobody ? nobody_.uid : 0, c.folder_mode);
  write_file(in_shared("g.wrk"), kWork);
  write_file(in_shared("g.cht"), kPrecious);
  ASSERT_EQ(chown(in_shared("g.cht").c_str(), nobody_.uid, nobody_.gid), 0);

  RunResult result = run_chtconv(shared_, {"g.wrk"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(read_file(in_shared("g.cht")), kImported);
  EXPECT_EQ(read_file(in_shared("g.cht.bak")), kPrecious);
}

INSTANTIATE_TEST_SUITE_P(Owners, TrustedFileTest,
                         ::testing::Values(TrustedFileCase{"InTheFoldersOwnersFolder", true, 01777},
                                           TrustedFileCase{"InAFolderNotWritableByOthers", false, 01755},
                                           TrustedFileCase{"InAFolderThatIsNotSticky", false, 0777}),
                         [](const ::testing::TestParamInfo<TrustedFileCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
