// Extended attributes are read in two calls, the size and then the bytes:
// a list of names or a value that grows between the two makes the second
// fail with ERANGE, and the copy asks again, a few times; an attribute
// removed meanwhile is left out.  What happens between the calls, an
// attribute that the new file's file system refuses, and the system's copy
// failing, are told to the wrappers below, through which the test program
// is linked to make those calls (ld --wrap); untold, they pass every call
// on.
#include "platform/files/file_extras.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/files/file_system.h"
#include "platform/files/input_file.h"
#include "platform/files/replacing_file.h"
#include "test_support.h"

namespace {

// How many more times each call, asked for the bytes, says they grew.
int g_list_growths = 0;
int g_value_growths = 0;

// When the attribute is removed after its name was listed.
enum class Removal { kNever, kBeforeItsSize, kBeforeItsBytes };
Removal g_removal = Removal::kNever;

// The attribute that fsetxattr refuses, or none.
const char* g_refused = nullptr;

// The error of the next copy_file_range, or 0 for none.
int g_copy_error = 0;

bool said_removed(std::size_t size) {
  if (g_removal != (size == 0 ? Removal::kBeforeItsSize : Removal::kBeforeItsBytes))
    return false;
  g_removal = Removal::kNever;
  errno = ENODATA;
  return true;
}

bool said_grown(int* growths, std::size_t size) {
  if (size == 0 || *growths == 0)
    return false;
  --*growths;
  errno = ERANGE;
  return true;
}

}  // namespace

// The names the linker gives the wrapped calls and their wrappers.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" ssize_t __real_flistxattr(int fd, char* list, std::size_t size);
extern "C" ssize_t __real_fgetxattr(int fd, const char* name, void* value, std::size_t size);
extern "C" int __real_fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
extern "C" ssize_t __real_copy_file_range(int from, off64_t* from_offset, int to, off64_t* to_offset, std::size_t size,
                                          unsigned flags);

extern "C" ssize_t __wrap_flistxattr(int fd, char* list, std::size_t size) {
  return said_grown(&g_list_growths, size) ? -1 : __real_flistxattr(fd, list, size);
}

extern "C" ssize_t __wrap_fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return said_grown(&g_value_growths, size) || said_removed(size) ? -1 : __real_fgetxattr(fd, name, value, size);
}
extern "C" int __wrap_fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  if (g_refused != nullptr && std::strcmp(name, g_refused) == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return __real_fsetxattr(fd, name, value, size, flags);
}
extern "C" ssize_t __wrap_copy_file_range(int from, off64_t* from_offset, int to, off64_t* to_offset, std::size_t size,
                                          unsigned flags) {
  if (g_copy_error != 0) {
    errno = std::exchange(g_copy_error, 0);
    return -1;
  }
  return __real_copy_file_range(from, from_offset, to, to_offset, size, flags);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

namespace {

struct GrowthCase {
  int list_growths;
  int value_growths;
  Removal removal;
  bool copied;
};

class GrowingAttributeTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GrowingAttributeTest, IsAskedForAgainUpToFourTimesAndLeftOutWhenRemoved) {
  ScratchDirectory scratch;
  write_file(scratch / "from", "");
  write_file(scratch / "to", "");
  const std::string note = "set by the user";
  if (setxattr((scratch / "from").c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the file system refuses user extended attributes: " << std::strerror(errno);
  int from = open((scratch / "from").c_str(), O_RDONLY | O_CLOEXEC);
  int to = open((scratch / "to").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);

  g_list_growths = GetParam().list_growths;
  g_value_growths = GetParam().value_growths;
  g_removal = GetParam().removal;
  EXPECT_TRUE(copy_extended_attributes(from, to));
  g_list_growths = g_value_growths = 0;
  g_removal = Removal::kNever;
  close(from);
  close(to);

  char value[64];
  ssize_t length = getxattr((scratch / "to").c_str(), "user.note", value, sizeof value);
  std::string copied = length < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(length));
  EXPECT_EQ(copied, GetParam().copied ? note : "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Growths, GrowingAttributeTest,
    ::testing::Values(GrowthCase{0, 0, Removal::kNever, true}, GrowthCase{1, 0, Removal::kNever, true},
                      GrowthCase{0, 1, Removal::kNever, true}, GrowthCase{3, 3, Removal::kNever, true},
                      GrowthCase{4, 0, Removal::kNever, false}, GrowthCase{0, 4, Removal::kNever, false},
                      GrowthCase{0, 0, Removal::kBeforeItsSize, false},
                      GrowthCase{0, 0, Removal::kBeforeItsBytes, false}));

constexpr const char* kAccessAcl = "system.posix_acl_access";

// An access ACL as the system stores it: the owner, the user 65534 and the
// mask may read and write, the group and others only read.
const std::string kAcl = hex_bytes(
    "02000000 0100 0600 ffffffff 0200 0600 feff0000 0400 0400 ffffffff 1000 0600 ffffffff 2000 0400 ffffffff");

std::string attribute_of(const std::string& path, const char* name) {
  char value[256];
  ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(length));
}

struct AclCase {
  const char* title;
  bool from_has_acl;  // else the new file has one, as a folder's default ACL gives it
  const char* refused;
  bool result;
  bool acl_after;  // the new file ends with the ACL
};

class AccessAclTest : public ::testing::TestWithParam<AclCase> {};

// Only the access ACL decides the result: without it the new file's
// permission bits would not say who may use it.  A file whose original has
// none ends without one, whatever it was given.
TEST_P(AccessAclTest, DecidesTheResultAndGoesWhereTheOriginalHasNone) {
  const AclCase& c = GetParam();
  ScratchDirectory scratch;
  write_file(scratch / "from", "");
  write_file(scratch / "to", "");
  const std::string note = "set by the user";
  std::string with_acl = scratch / (c.from_has_acl ? "from" : "to");
  if (setxattr((scratch / "from").c_str(), "user.note", note.data(), note.size(), 0) != 0 ||
      setxattr(with_acl.c_str(), kAccessAcl, kAcl.data(), kAcl.size(), 0) != 0)
    GTEST_SKIP() << "the file system refuses user extended attributes or access ACLs: " << std::strerror(errno);
  int from = open((scratch / "from").c_str(), O_RDONLY | O_CLOEXEC);
  int to = open((scratch / "to").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);

  g_refused = c.refused;
  EXPECT_EQ(copy_extended_attributes(from, to), c.result);
  g_refused = nullptr;
  close(from);
  close(to);
  EXPECT_EQ(attribute_of(scratch / "to", kAccessAcl), c.acl_after ? kAcl : "<none>");
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessAclTest,
                         ::testing::Values(AclCase{"Copied", true, nullptr, true, true},
                                           AclCase{"RefusedFails", true, kAccessAcl, false, false},
                                           AclCase{"OtherRefusedIsLeftOut", true, "user.note", true, true},
                                           AclCase{"GivenOneIsRemoved", false, nullptr, true, false}),
                         [](const ::testing::TestParamInfo<AclCase>& info) { return std::string(info.param.title); });

// A file whose ACL cannot be given to its replacement is not replaced: the
// replacement's permission bits alone would let in whom the ACL kept out.
TEST(AccessAclReplacementTest, CannotKeepTheAclSoLeavesTheFileAsItWas) {
  ScratchDirectory scratch;
  const std::string path = scratch / "kept";
  write_file(path, "old");
  if (setxattr(path.c_str(), kAccessAcl, kAcl.data(), kAcl.size(), 0) != 0)
    GTEST_SKIP() << "the file system refuses access ACLs: " << std::strerror(errno);
  g_refused = kAccessAcl;
  ReplacingFile replacement;
  bool replaced = replacement.create(system_file_system(), path);
  if (replaced) {
    replacement.write("new");
    replaced = replacement.commit();
  }
  g_refused = nullptr;
  EXPECT_FALSE(replaced);
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(attribute_of(path, kAccessAcl), kAcl);
}

struct CopyCase {
  int error;  // of the system's first copy, 0 for none
  SystemCopy result;
};

class SystemCopyTest : public ::testing::TestWithParam<CopyCase> {};

// The errors that say the system cannot copy between these two files leave
// the copy to read and write; any other is the copy's failure.
TEST_P(SystemCopyTest, TellsWhatCannotBeCopiedFromAFailure) {
  ScratchDirectory scratch;
  write_file(scratch / "from", "bytes");
  int from = open((scratch / "from").c_str(), O_RDONLY | O_CLOEXEC);
  int to = open((scratch / "to").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  g_copy_error = GetParam().error;
  EXPECT_EQ(copy_rest_by_system(from, to), GetParam().result);
  g_copy_error = 0;
  close(from);
  close(to);
  EXPECT_EQ(read_file(scratch / "to"), GetParam().result == SystemCopy::kDone ? "bytes" : "");
}

INSTANTIATE_TEST_SUITE_P(Errors, SystemCopyTest,
                         ::testing::Values(CopyCase{0, SystemCopy::kDone}, CopyCase{EXDEV, SystemCopy::kNotPossible},
                                           CopyCase{EINVAL, SystemCopy::kNotPossible},
                                           CopyCase{ENOSYS, SystemCopy::kNotPossible},
                                           CopyCase{EOPNOTSUPP, SystemCopy::kNotPossible},
                                           CopyCase{EIO, SystemCopy::kFailed}));

TEST(SystemCopyTest, FailedCopyFailsTheReplacingFile) {
  ScratchDirectory scratch;
  write_file(scratch / "from", "bytes");
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), scratch / "from"));
  ReplacingFile copy;
  ASSERT_TRUE(copy.create(system_file_system(), scratch / "to"));
  g_copy_error = EIO;
  EXPECT_FALSE(copy.append_rest_of(input));
  g_copy_error = 0;
  EXPECT_FALSE(copy.commit());
  EXPECT_FALSE(file_exists(scratch / "to"));
}

}  // namespace
