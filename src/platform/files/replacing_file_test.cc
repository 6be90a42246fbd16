#include "platform/files/replacing_file.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/files/file_system.h"
#include "platform/files/input_file.h"
#include "test_support.h"

namespace {

TEST(ReplacingFileTest, OldContentStaysUntilCommitAndNoTemporaryRemains) {
  ScratchDirectory scratch;
  write_file(scratch / "out", "old");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
    file.write("new");
    EXPECT_EQ(read_file(scratch / "out"), "old");
  }
  EXPECT_EQ(read_file(scratch / "out"), "old");
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});

  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  file.write("new content");
  file.overwrite_at(0, "N");
  file.write(" appended");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(scratch / "out"), "New content appended");
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"out"});
}

TEST(ReplacingFileTest, WritesLargerThanTheBuffer) {
  ScratchDirectory scratch;
  std::string big(3 * 1024 * 1024 + 17, 'q');
  big[12345] = 'z';
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "big"));
  file.write("a");
  file.write(big);
  file.write("b");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(scratch / "big"), "a" + big + "b");
}

// A file that could not be started takes nothing more and never commits,
// however much is written to it.
TEST(ReplacingFileTest, FileThatCouldNotBeCreatedTakesNothing) {
  ScratchDirectory scratch;
  write_file(scratch / "in", "input");
  InputFile input;
  ASSERT_TRUE(input.open(system_file_system(), scratch / "in"));
  ReplacingFile file;
  EXPECT_FALSE(file.create(system_file_system(), scratch / "missing/out"));
  file.write(std::string(std::size_t{3} * 1024 * 1024, 'q'));
  EXPECT_EQ(file.writable(1), nullptr);
  EXPECT_FALSE(file.append_rest_of(input));
  file.overwrite_at(0, "x");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(directory_entries(scratch.path()), std::vector<std::string>{"in"});
}

TEST(ReplacingFileTest, AppendingAnInputThatIsNotOpenFails) {
  ScratchDirectory scratch;
  InputFile input;
  EXPECT_FALSE(input.open(system_file_system(), scratch / "missing"));
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  EXPECT_FALSE(file.append_rest_of(input));
}

// Every operation of writing a file made to fail in turn, with its flush
// taken ahead of the commit as a backup does: the commit fails, and the
// final name keeps its old bytes.  A flush that failed is never tried again.
// A large file's buffers are written while the next is filled: a failure
// there fails the commit all the same, and no byte goes astray.
TEST(ReplacingFileTest, AFailureBeforeTheCommitFailsIt) {
  auto small = [](ReplacingFile& file) {
    file.write("new");
    return std::string("new");
  };
  auto large = [](ReplacingFile& file) {
    std::string expected;
    for (char c = 'a'; c < 'g'; ++c) {
      std::string piece(std::size_t{300} * 1024 + static_cast<std::size_t>(c), c);
      file.write(piece);
      expected += piece;
      for (int i = 0; i < 5000; ++i) {
        char* out = file.writable(7);
        if (out == nullptr)
          break;
        std::string_view("record.").copy(out, 7);
        file.advance(7);
        expected += "record.";
      }
    }
    file.overwrite_at(2, "XY");
    expected.replace(2, 2, "XY");
    return expected;
  };
  for (std::string (*write)(ReplacingFile&) : {+small, +large}) {
    std::string expected;
    auto write_flush_commit = [&](MemoryFileSystem& files) {
      ReplacingFile file;
      if (!file.create(files, "out"))
        return false;
      expected = write(file);
      file.flush_ahead();
      return file.commit();
    };
    MemoryFileSystem clean(MemoryFileSystem::Files{{"out", "old"}});
    ASSERT_TRUE(write_flush_commit(clean));
    ASSERT_TRUE(clean.files().at("out") == expected);
    long operations = clean.operations_counted();
    ASSERT_GE(operations, 3) << "creating, writing, flushing and naming";
    for (long n = 1; n <= operations; ++n) {
      SCOPED_TRACE("failing operation " + std::to_string(n) + " of " + std::to_string(operations));
      MemoryFileSystem files(MemoryFileSystem::Files{{"out", "old"}});
      files.fail_operation_at(n);
      EXPECT_FALSE(write_flush_commit(files));
      EXPECT_EQ(files.files(), (MemoryFileSystem::Files{{"out", "old"}}));
    }
  }
}

}  // namespace
