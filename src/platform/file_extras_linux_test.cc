// Extended attributes are read in two calls, the size and then the bytes:
// a list of names or a value that grows between the two makes the second
// fail with ERANGE, and the copy asks again, a few times; an attribute
// removed meanwhile is left out.  What happens between the calls is told to
// the wrappers below, through which the test program is linked to make
// them (ld --wrap); untold, they pass every call on.
#include "platform/file_extras.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// How many more times each call, asked for the bytes, says they grew.
int g_list_growths = 0;
int g_value_growths = 0;

// When the attribute is removed after its name was listed.
enum class Removal { kNever, kBeforeItsSize, kBeforeItsBytes };
Removal g_removal = Removal::kNever;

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

extern "C" ssize_t __wrap_flistxattr(int fd, char* list, std::size_t size) {
  return said_grown(&g_list_growths, size) ? -1 : __real_flistxattr(fd, list, size);
}

extern "C" ssize_t __wrap_fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return said_grown(&g_value_growths, size) || said_removed(size) ? -1 : __real_fgetxattr(fd, name, value, size);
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
  EXPECT_TRUE(copy_extended_attributes(from, "", to));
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

}  // namespace
