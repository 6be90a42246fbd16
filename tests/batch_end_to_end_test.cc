// The real program on a pattern against the same names given to it one at a
// time, in a folder built to collide: names written by one conversion and
// read by a later one, names that differ only in case, symbolic links that
// make two names one file.  Console bytes and files must be the same.

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

struct Entry {
  std::string bytes;  // a link's target, for a link
  bool link = false;
  unsigned mode = 0;
};

std::map<std::string, Entry> snapshot(const std::string& directory) {
  std::map<std::string, Entry> entries;
  for (const std::string& name : directory_entries(directory)) {
    std::string path = directory + "/";
    path += name;
    struct stat info {};
    lstat(path.c_str(), &info);
    Entry entry;
    entry.link = S_ISLNK(info.st_mode);
    entry.mode = info.st_mode & 07777;
    if (entry.link) {
      char target[4096];
      ssize_t length = readlink(path.c_str(), target, sizeof target);
      entry.bytes.assign(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    } else {
      entry.bytes = read_file(path);
    }
    entries[name] = entry;
  }
  return entries;
}

bool operator==(const Entry& a, const Entry& b) { return a.bytes == b.bytes && a.link == b.link && a.mode == b.mode; }

void fill(const std::string& directory) {
  const std::string work = crlf(std::string(kExampleWorkFile));
  write_file(directory + "/X.cht", example_cheat_file());
  write_file(directory + "/X__1.wrk", "an older work file");
  write_file(directory + "/game.cht", example_cheat_file());
  write_file(directory + "/game.cht.bak", example_cheat_file());
  write_file(directory + "/game.txt", crlf("0800-1-09-Lives\n"));
  write_file(directory + "/game.wrk", work);
  write_file(directory + "/G.wrk", work);
  write_file(directory + "/g.wrk", work);
  for (int i = 0; i < 12; ++i)
    write_file(directory + "/p" + std::to_string(i) + ".cht", example_cheat_file());
  // Y.cht is the cheat file that importing X__1.wrk replaces.
  symlink("X__1.cht", (directory + "/Y.cht").c_str());
}

TEST(BatchEndToEnd, PatternGivesWhatOneNameAtATimeGives) {
  ScratchDirectory batch;
  ScratchDirectory alone;
  fill(batch.path());
  fill(alone.path());
  std::vector<std::string> names = directory_entries(alone.path());

  RunResult pattern = run_chtconv(batch.path(), {"*"});
  ASSERT_EQ(pattern.status, 0);
  std::string console = kBanner;
  for (const std::string& name : names) {
    RunResult single = run_chtconv(alone.path(), {name});
    ASSERT_TRUE(single.out.starts_with(kBanner)) << name;
    console += single.out.substr(std::string(kBanner).size());
  }
  EXPECT_EQ(pattern.out, console);
  EXPECT_EQ(snapshot(batch.path()), snapshot(alone.path()));
}

// A console line in code page 932, and a warning line.
std::string line_of(const std::string& utf8) { return cp932(utf8 + "\n"); }
std::string import_line(const std::string& kind, const std::string& shown, const std::string& target) {
  std::string line = " 【" + kind + "】";
  line += shown;
  line += " -> ";
  line += target;
  return line_of(line);
}
std::string warning(const std::string& name, int line, const std::string& utf8) {
  return name + ":" + std::to_string(line) + ": " + line_of(utf8);
}

// Standard output and standard error into one file: each conversion's
// warnings follow its own progress line, before the next conversion's.
TEST(BatchEndToEnd, WarningsComeAfterTheirOwnConversionsLines) {
  ScratchDirectory scratch;
  ScratchDirectory record;
  make_directory(scratch / "sub");
  const std::string no_number = "数値がありません。0 として読みました。";
  const std::string count_out_of_range =
      "バイト数が 1 から 4 ではありません。幅はその数を 256 で割った余りから決めました。";
  std::string expected = kBanner;
  for (int i = 0; i < 24; ++i) {
    std::string stem = "sub/f" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    if (i % 2 == 0) {
      write_file(scratch / (stem + ".txt"), crlf("zz-1-ff-n\n12-5-ff-m\n"));
      expected += import_line("txt2cht", stem + ".TXT", stem + ".cht");
      expected += warning(stem + ".txt", 1, no_number);
      expected += warning(stem + ".txt", 2, count_out_of_range);
    } else {
      write_file(scratch / (stem + ".wrk"),
                 crlf("#VER1\n#cht=f.CHT\n#-\n#cheat 1/1\n#-\nn\nabc\n0x01\n010\n#-\n#EOF\n"));
      expected += import_line("wrk2cht", stem + ".WRK", stem + ".cht");
      expected += warning(stem + ".wrk", 7, no_number);
    }
    write_file(scratch / (stem + "g.txt"), crlf("7e0-1-ff-ok\n"));
    expected += import_line("txt2cht", stem + "g.TXT", stem + "g.cht");
  }
  ASSERT_EQ(run_shell("cd \"$1\" && \"$2\" 'sub/*' > \"$3\" 2>&1", {scratch.path(), CHTCONV_BINARY, record / "both"}),
            0);
  EXPECT_EQ(read_file(record / "both"), expected);
}

}  // namespace
