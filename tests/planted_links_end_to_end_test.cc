// In a folder that is sticky and writable by everyone, as /tmp is, a
// symbolic link of a name the program writes is followed only when its
// owner is the user running the program or the folder's owner: a link that
// another user planted there never sends what the program writes to a file
// or a device of their choosing.  Run as root, with the links given to the
// unprivileged user "nobody".

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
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

// Each name a run writes, the run that writes it, and what it prints when
// that name cannot be written.  An import's backup reads its target as any
// source is read, through the link, before the target is refused.
struct WrittenCase {
  const char* title;
  const char* source;  // the source's name; its bytes follow from its extension
  const char* written;
  const char* refused;            // the console after the banner, the link refused
  std::vector<const char*> kept;  // names of the folder that keep their bytes when refused
};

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
    {"CheatFileOfAWorkFileImport",
     "g.wrk",
     "g.cht",
     " 【wrk2cht】g.WRK -> g.cht\n"
     "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"
     " 【書き込みエラー】ファイル [g.cht] を書き込めませんでした。\n",
     {"g.wrk"}},
    {"CheatFileOfATextListImport",
     "g.txt",
     "g.cht",
     " 【txt2cht】g.TXT -> g.cht\n"
     "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"
     " 【書き込みエラー】ファイル [g.cht] を書き込めませんでした。\n",
     {"g.txt"}},
    {"BackupStopsTheImport",
     "g.wrk",
     "g.cht.bak",
     " 【wrk2cht】g.WRK -> g.cht\n"
     "　　※バックアップ作成失敗 (g.cht -> g.cht.bak)\n",
     {"g.wrk", "g.cht"}},
};

std::string source_bytes(const std::string& source) {
  if (source.ends_with(".wrk"))
    return kWork;
  if (source.ends_with(".txt"))
    return kText;
  return example_cheat_file();
}

// The shared folder: sticky and writable by everyone, owned by owner, with
// the source of the case (and, for the backup, the cheat file it copies).
void fill_shared_folder(const std::string& shared, const WrittenCase& c, uid_t owner, mode_t mode = 01777) {
  make_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), mode), 0);
  ASSERT_EQ(chown(shared.c_str(), owner, static_cast<gid_t>(-1)), 0);
  write_file(shared + "/" + c.source, source_bytes(c.source));
  if (std::string(c.written) == "g.cht.bak")
    write_file(shared + "/g.cht", example_cheat_file());
}

enum class Target { kFile, kDevice };

struct PlantedCase {
  const WrittenCase* written;
  Target target;
};

class PlantedLinkTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLinkTest, IsRefusedAndWhatItNamesKeepsItsBytes) {
  const WrittenCase& c = *GetParam().written;
  OtherUser nobody;
  std::string why = other_user(&nobody);
  if (!why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory scratch;
  std::string shared = scratch / "shared";
  fill_shared_folder(shared, c, 0);
  std::string target = scratch / "precious";
  if (GetParam().target == Target::kDevice) {
    why = make_device(target);
    if (!why.empty())
      GTEST_SKIP() << why;
  } else {
    write_file(target, kPrecious);
  }
  why = make_link(target, shared + "/" + c.written, nobody.uid, nobody.gid);
  if (!why.empty())
    GTEST_SKIP() << why;
  std::vector<std::pair<std::string, std::string>> before;
  for (const char* name : c.kept)
    before.emplace_back(name, read_file(std::string(shared).append("/").append(name)));

  RunResult result = run_chtconv(shared, {c.source});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(c.refused));
  EXPECT_EQ(link_target(shared + "/" + c.written), target);
  struct stat info {};
  ASSERT_EQ(lstat(target.c_str(), &info), 0);
  if (GetParam().target == Target::kDevice)
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
  else
    EXPECT_EQ(read_file(target), kPrecious);
  for (const auto& [name, bytes] : before)
    EXPECT_EQ(read_file(std::string(shared).append("/").append(name)), bytes) << name;
  for (const std::string& name : directory_entries(shared))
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

// A link in the folder part of the name is judged as the last one is.
TEST(PlantedLinkEndToEnd, LinkInTheFolderPartIsRefused) {
  OtherUser nobody;
  std::string why = other_user(&nobody);
  if (!why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory scratch;
  std::string shared = scratch / "shared";
  make_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  make_directory(scratch / "elsewhere");
  write_file(scratch / "elsewhere/g.cht", kPrecious);
  why = make_link(scratch / "elsewhere", shared + "/d", nobody.uid, nobody.gid);
  if (!why.empty())
    GTEST_SKIP() << why;
  write_file(scratch / "g.wrk", kWork);
  // The import's target is reached through a link of the running user's
  // own, in a folder that is not shared, and then the planted one.
  ASSERT_EQ(symlink("shared/d/g.cht", (scratch / "g.cht").c_str()), 0);

  RunResult result = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"
                                        " 【書き込みエラー】ファイル [g.cht] を書き込めませんでした。\n"));
  EXPECT_EQ(read_file(scratch / "elsewhere/g.cht"), kPrecious);
  EXPECT_EQ(directory_entries(scratch / "elsewhere"), std::vector<std::string>{"g.cht"});
}

// A chain of links is judged at every link, not only at the first.
TEST(PlantedLinkEndToEnd, PlantedLinkFurtherOnAChainIsRefused) {
  OtherUser nobody;
  std::string why = other_user(&nobody);
  if (!why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory scratch;
  std::string shared = scratch / "shared";
  fill_shared_folder(shared, kWrittenCases[1], 0);
  write_file(scratch / "precious", kPrecious);
  ASSERT_EQ(symlink("hop", (shared + "/g__1.txt").c_str()), 0);
  why = make_link(scratch / "precious", shared + "/hop", nobody.uid, nobody.gid);
  if (!why.empty())
    GTEST_SKIP() << why;

  RunResult result = run_chtconv(shared, {"g.cht"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(kWrittenCases[1].refused));
  EXPECT_EQ(read_file(scratch / "precious"), kPrecious);
  EXPECT_EQ(link_target(shared + "/g__1.txt"), "hop");
}

// Who made the link, and who owns the folder it is in, such that the link
// is followed as before: the replace keeps the link and writes its file.
struct TrustedCase {
  const char* title;
  bool folder_of_nobody;
  bool link_of_nobody;
  mode_t folder_mode;
};

class TrustedLinkTest : public ::testing::TestWithParam<TrustedCase> {};

TEST_P(TrustedLinkTest, IsFollowed) {
  const TrustedCase& c = GetParam();
  OtherUser nobody;
  std::string why = other_user(&nobody);
  if (!why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory scratch;
  std::string shared = scratch / "shared";
  const WrittenCase& import = kWrittenCases[2];
  fill_shared_folder(shared, import, c.folder_of_nobody ? nobody.uid : 0, c.folder_mode);
  std::string target = scratch / "store.cht";
  write_file(target, kPrecious);
  uid_t link_owner = c.link_of_nobody ? nobody.uid : 0;
  why = make_link(target, shared + "/g.cht", link_owner, c.link_of_nobody ? nobody.gid : 0);
  if (!why.empty())
    GTEST_SKIP() << why;

  RunResult result = run_chtconv(shared, {"g.wrk"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(link_target(shared + "/g.cht"), target);
  EXPECT_EQ(read_file(target), kImported);
  EXPECT_EQ(read_file(shared + "/g.cht.bak"), kPrecious);
}

INSTANTIATE_TEST_SUITE_P(Owners, TrustedLinkTest,
                         ::testing::Values(TrustedCase{"MadeByTheRunningUser", false, false, 01777},
                                           TrustedCase{"MadeByTheFoldersOwner", true, true, 01777},
                                           TrustedCase{"InAFolderNotWritableByOthers", false, true, 01755},
                                           TrustedCase{"InAFolderThatIsNotSticky", false, true, 0777}),
                         [](const ::testing::TestParamInfo<TrustedCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
