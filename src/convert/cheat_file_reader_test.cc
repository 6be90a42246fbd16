#include "convert/cheat_file_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/files/file_system.h"
#include "test_support.h"

namespace {

// The operations that opening the cheat file and reading its header take.
long operations_to_open(const std::string& bytes, bool size_told) {
  MemoryFileSystem files({{"g.cht", bytes}});
  if (!size_told)
    files.hide_size_of("g.cht");
  CheatFileReader reader;
  EXPECT_EQ(reader.open(files, "g.cht"), CheatReadResult::kRead);
  EXPECT_EQ(reader.records(), 0);
  return files.operations_counted();
}

// A cheat file that counts no records is read no further than its header,
// also where its size is not told (a pipe's, a file of /proc's): on a pipe
// whose writer keeps it open a read beyond would wait, and one that failed
// there would fail an export that has nothing more to read.
TEST(CheatFileReaderTest, ReadsNothingBeyondTheHeaderOfNoRecords) {
  for (const std::string& bytes : {header_bytes(1, 0) + "bytes after it", header_bytes(0, 0)}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(operations_to_open(bytes, false), operations_to_open(bytes, true));
  }
}

TEST(CheatFileReaderTest, MissingFileAndDirectoryCannotBeOpened) {
  ScratchDirectory scratch;
  for (const std::string& path : {scratch / "none.cht", scratch.path()}) {
    CheatFileReader reader;
    EXPECT_EQ(reader.open(system_file_system(), path), CheatReadResult::kCannotOpen) << path;
  }
}

}  // namespace
