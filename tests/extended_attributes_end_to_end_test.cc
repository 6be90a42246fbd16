// What the file system keeps beside a file's bytes and permission bits, an
// access ACL and the user's extended attributes, stays on a file that a run
// replaces: the cheat file of an import and the work file of an export.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const std::string kOldCheatFile = example_cheat_file();
const std::string kOldWorkFile = "older work file\r\n";

struct ReplacedCase {
  const char* title;
  const char* replaced;
  const char* argument;
};

// One folder serves both: g.wrk imports into g.cht, g.cht exports to g__1.wrk.
void fill_folder(const ScratchDirectory& scratch) {
  write_file(scratch / "g.wrk", crlf("#VER1\nA\n1\n0x01\n010\n"));
  write_file(scratch / "g.cht", kOldCheatFile);
  write_file(scratch / "g__1.wrk", kOldWorkFile);
}

std::string old_bytes(const ReplacedCase& c) {
  return std::string(c.replaced) == "g.cht" ? kOldCheatFile : kOldWorkFile;
}

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a shell command, its standard error with its standard output.
CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return result;
  char block[4096];
  for (std::size_t got = fread(block, 1, sizeof block, pipe); got > 0; got = fread(block, 1, sizeof block, pipe))
    result.output.append(block, got);
  result.status = pclose(pipe);
  return result;
}

bool command_exists(const std::string& name) { return run_command("command -v " + name).status == 0; }

std::string shell_quoted(const std::string& path) { return "'" + path + "'"; }

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The file's extended attribute `name`, or why it has none.
std::string attribute_of(const std::string& path, const char* name) {
  char value[64];
  ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? std::string("<none: ") + std::strerror(errno) + ">"
                    : std::string(value, static_cast<std::size_t>(length));
}

class ReplacedFileTest : public ::testing::TestWithParam<ReplacedCase> {};

constexpr const char* kNoExtendedAttributes = "this build uses portable POSIX calls only: no extended attributes";

TEST_P(ReplacedFileTest, KeepsItsAccessListAndNeverWiderBits) {
  const ReplacedCase& c = GetParam();
  if (CHTCONV_KEEPS_EXTENDED_ATTRIBUTES == 0)
    GTEST_SKIP() << kNoExtendedAttributes;
  if (!command_exists("setfacl") || !command_exists("getfacl"))
    GTEST_SKIP() << "setfacl and getfacl (package acl) are not installed";
  ScratchDirectory scratch;
  fill_folder(scratch);
  std::string path = scratch / c.replaced;
  // A named user who may write, and a group that may only read.
  CommandResult set = run_command("setfacl -m u:65534:rw-,g::r-- " + shell_quoted(path));
  if (set.status != 0)
    GTEST_SKIP() << "the file system refuses access ACLs: " << set.output;
  std::string get = "getfacl --omit-header --numeric --absolute-names " + shell_quoted(path);
  CommandResult before = run_command(get);
  ASSERT_EQ(before.status, 0) << before.output;
  mode_t mode_before = mode_of(path);

  RunResult result = run_chtconv(scratch.path(), {c.argument});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(read_file(path), old_bytes(c)) << "not replaced";
  EXPECT_EQ(run_command(get).output, before.output);
  EXPECT_EQ(mode_of(path) & ~mode_before, 0u)
      << "bits widened from " << std::oct << mode_before << " to " << mode_of(path);
}

TEST_P(ReplacedFileTest, KeepsTheUsersExtendedAttribute) {
  const ReplacedCase& c = GetParam();
  if (CHTCONV_KEEPS_EXTENDED_ATTRIBUTES == 0)
    GTEST_SKIP() << kNoExtendedAttributes;
  ScratchDirectory scratch;
  fill_folder(scratch);
  std::string path = scratch / c.replaced;
  const std::string note = "set by the user";
  if (setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the file system refuses user extended attributes: " << std::strerror(errno);
  // An attribute may be set without a value, and is kept as it is.
  ASSERT_EQ(setxattr(path.c_str(), "user.empty", "", 0, 0), 0) << std::strerror(errno);

  RunResult result = run_chtconv(scratch.path(), {c.argument});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(read_file(path), old_bytes(c)) << "not replaced";
  EXPECT_EQ(attribute_of(path, "user.note"), note);
  EXPECT_EQ(attribute_of(path, "user.empty"), "");
}

// Standard input closed: the cheat file that the backup copies opens as
// descriptor 0, an open file like any other.
TEST(BackupTest, TakesTheCheatFilesExtendedAttributesWithStandardInputClosed) {
  if (CHTCONV_KEEPS_EXTENDED_ATTRIBUTES == 0)
    GTEST_SKIP() << kNoExtendedAttributes;
  ScratchDirectory scratch;
  fill_folder(scratch);
  std::string original = scratch / "g.cht";
  const std::string note = "set by the user";
  if (setxattr(original.c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the file system refuses user extended attributes: " << std::strerror(errno);

  ASSERT_EQ(run_shell("cd \"$1\" && \"$2\" g.wrk 0<&- >/dev/null", {scratch.path(), CHTCONV_BINARY}), 0);
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), kOldCheatFile);
  EXPECT_EQ(attribute_of(scratch / "g.cht.bak", "user.note"), note);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplacedFileTest,
                         ::testing::Values(ReplacedCase{"CheatFileOfAnImport", "g.cht", "g.wrk"},
                                           ReplacedCase{"WorkFileOfAnExport", "g__1.wrk", "g.cht"}),
                         [](const ::testing::TestParamInfo<ReplacedCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
