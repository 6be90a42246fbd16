// An unedited round trip through the real program: cheat files named by
// every length of name up to the longest path the system takes, folders
// included, exported and their work files imported again, give back the
// same cheat files and no warning.  The work file's second line holds the
// name, so a long name makes it a comment line longer than a line read.

#include <climits>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Names are laid out as folders of kFolderBytes (with their '/') and a
// file name of kFileLeast to kFileLeast + kFolderBytes - 1 bytes, so that
// one folder holds a name of each length in its range.  The file name is
// never shorter than the hidden temporary names the program writes beside
// it (".chtconv-PID-N"), so that where the name fits, they do too.
constexpr std::size_t kFolderBytes = 200;
constexpr std::size_t kFileLeast = 24;
// The work file's name is three bytes longer than the cheat file's:
// "__1.wrk" for ".cht".
constexpr std::size_t kGrowth = 3;
static_assert(kFileLeast + kFolderBytes - 1 + kGrowth <= NAME_MAX);

// A name of the length given, counted from the folder the program runs in.
std::string name_of_length(std::size_t length) {
  const std::string letters = "quorlin_savegame-";
  std::size_t folders = length < kFileLeast ? 0 : (length - kFileLeast) / kFolderBytes;
  std::string name;
  for (std::size_t i = 0; i < folders; ++i)
    name += std::string(kFolderBytes - 1, static_cast<char>('a' + i % 26)) + "/";
  while (name.size() + 4 < length)
    name += letters[name.size() % letters.size()];
  return name + ".cht";
}

std::string folder_of(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }

TEST(RoundTripEndToEnd, NamesOfEveryLengthGiveBackTheirCheatFilesWithoutWarning) {
  ScratchDirectory scratch;
  // The longest name whose work file the system can still name, whole,
  // from the root.
  const std::size_t root = scratch.path().size() + 1;
  ASSERT_LT(root + kGrowth + 5, std::size_t{PATH_MAX}) << "the temporary folder leaves no room for a name";
  const std::size_t longest = PATH_MAX - 1 - root - kGrowth;
  const std::string cheat_file = example_cheat_file();
  std::map<std::string, std::vector<std::string>> names_by_folder;
  for (std::size_t length = 5; length <= longest; ++length) {
    std::string name = name_of_length(length);
    ASSERT_EQ(name.size(), length);
    std::string folder = folder_of(name);
    if (!folder.empty() && names_by_folder.find(folder) == names_by_folder.end())
      make_directory(scratch / folder.substr(0, folder.size() - 1));
    write_file(scratch / name, cheat_file);
    names_by_folder[folder].push_back(name);
  }
  for (const auto& [folder, names] : names_by_folder) {
    SCOPED_TRACE("names of " + std::to_string(names.front().size()) + " to " + std::to_string(names.back().size()) +
                 " bytes");
    RunResult exported = run_chtconv(scratch.path(), {folder + "*.cht"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.err, "");
    RunResult imported = run_chtconv(scratch.path(), {folder + "*.wrk"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.err, "");
    for (const std::string& name : names) {
      std::string stem = name.substr(0, name.size() - 4);
      ASSERT_EQ(read_file(scratch / (stem + "__1.cht")), cheat_file) << name.size() << " bytes: " << name;
    }
  }
}

}  // namespace
