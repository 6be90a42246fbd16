// Where a written name leads: the folder reached, as a path with no link in
// it, and the name there, with links followed in the folder part and at the
// end, dangling ones to the name they would give.
#include "platform/written_name_posix.h"

#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>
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
// a dangling link and a link to a link.
void make_links(const ScratchDirectory& scratch) {
  make_directory(scratch / "d");
  write_file(scratch / "d/f", "f");
  ASSERT_EQ(symlink("d", (scratch / "to_d").c_str()), 0);
  ASSERT_EQ(symlink("to_d/f", (scratch / "to_f").c_str()), 0);
  ASSERT_EQ(symlink("to_f", (scratch / "to_to_f").c_str()), 0);
  ASSERT_EQ(symlink("../d/new", (scratch / "d/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (scratch / "loop").c_str()), 0);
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

}  // namespace
