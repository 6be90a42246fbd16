// A pattern converted by the real program under the limits a user or a
// machine may set, against the same names given to it one at a time, in
// the pattern's order, under the same limit: a file size limit with one
// output beyond it, a small address space, few descriptors, a full disk.
// Console bytes, exit status, and every file's bytes and mode must be the
// same.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

struct Entry {
  std::string bytes;
  unsigned mode = 0;
};

bool operator==(const Entry& a, const Entry& b) { return a.bytes == b.bytes && a.mode == b.mode; }

std::map<std::string, Entry> snapshot(const std::string& directory) {
  std::map<std::string, Entry> entries;
  for (const std::string& name : directory_entries(directory)) {
    std::string path = std::string(directory).append("/").append(name);
    struct stat info {};
    lstat(path.c_str(), &info);
    entries[name] = Entry{read_file(path), static_cast<unsigned>(info.st_mode & 07777)};
  }
  return entries;
}

std::string numbered(const char* form, int i) {
  char name[32];
  std::snprintf(name, sizeof name, form, i);
  return name;
}

// count text lists t000.txt...; every third over a cheat file that has an
// older backup, some of those set-group-id; the list numbered `big`, if any,
// of `big_lines` lines.
void fill_imports(const std::string& directory, int count, int big = -1, int big_lines = 0) {
  std::string big_list;
  for (int line = 0; line < big_lines; ++line)
    big_list += "07e0-2-00ff-Coin\r\n";
  for (int i = 0; i < count; ++i) {
    std::string stem = directory + "/" + numbered("t%03d", i);
    write_file(stem + ".txt", i == big ? big_list : "0800-1-09-Lives\r\n" + numbered("%x-4-1-N\r\n", i));
    if (i % 3 == 0) {
      write_file(stem + ".cht", example_cheat_file());
      write_file(stem + ".cht.bak", "an older backup " + std::to_string(i));
      chmod((stem + ".cht").c_str(), i % 6 == 0 ? 02664 : 0640);
    }
  }
}

// The first line where the batch's console and one-by-one's part.
std::string first_difference(const std::string& batch, const std::string& alone) {
  std::size_t at = 0;
  while (at < batch.size() && at < alone.size() && batch[at] == alone[at])
    ++at;
  std::size_t line = batch.rfind('\n', at == 0 ? 0 : at - 1);
  line = line == std::string::npos ? 0 : line + 1;
  auto rest = [&](const std::string& text) { return text.substr(line, text.find('\n', line) - line); };
  return "the consoles part at byte " + std::to_string(at) + ": the batch's line \"" + rest(batch) +
         "\", one by one \"" + rest(alone) + "\" (code page 932)";
}

// The names whose bytes or mode differ, or that only one side has.
std::vector<std::string> differing_names(const std::map<std::string, Entry>& batch,
                                         const std::map<std::string, Entry>& alone) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : alone) {
    auto found = batch.find(name);
    if (found == batch.end() || !(found->second == entry))
      names.push_back(name);
  }
  for (const auto& [name, entry] : batch) {
    if (!alone.contains(name))
      names.push_back(name);
  }
  return names;
}

struct LimitCase {
  const char* label;
  ResourceLimit limit;
  int count;
  int big;
  int big_lines;
  // Whether one-by-one conversion meets the limit too (a write error).
  bool met_alone;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.label; }

// The pattern of the text lists (or of every name) in one folder, the
// same names one by one in another, both filled alike, under the same
// limit; one-by-one's console.
std::string expect_batch_as_one_by_one(const std::string& batch, const std::string& alone, const ResourceLimit& limit,
                                       const std::string& given = "*.txt") {
  RunResult pattern = run_chtconv_limited(batch, {given}, limit);
  std::string console = kBanner;
  int status = 0;
  for (const std::string& name : directory_entries(alone)) {
    if (given != "*" && !name.ends_with(".txt"))
      continue;
    RunResult single = run_chtconv_limited(alone, {name}, limit);
    if (!single.out.starts_with(kBanner)) {
      ADD_FAILURE() << name << " alone: status " << single.status << ", no banner " << single.err;
      return console;
    }
    console += single.out.substr(std::string(kBanner).size());
    if (single.status != 0)
      status = single.status;
  }
  EXPECT_EQ(pattern.status, status) << pattern.err;
  EXPECT_TRUE(pattern.out == console) << first_difference(pattern.out, console);
  std::vector<std::string> differing = differing_names(snapshot(batch), snapshot(alone));
  EXPECT_TRUE(differing.empty()) << differing.size() << " files differ, among them " << differing.front();
  return console;
}

// Whether a conversion said it could not write: the limit was met.
bool says_write_error(const std::string& console) {
  return console.find(cp932("【書き込みエラー】")) != std::string::npos;
}

class BatchUnderLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(BatchUnderLimit, GivesWhatOneByOneGives) {
  const LimitCase& c = GetParam();
  if (c.limit.resource == RLIMIT_AS && CHTCONV_SANITIZED)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  if (c.limit.resource == RLIMIT_NOFILE && CHTCONV_SANITIZED)
    GTEST_SKIP() << "the undefined-behaviour sanitizer tests memory through a pipe of its own, which the limit "
                    "leaves it no descriptors for: it then reports a false type error";
  ScratchDirectory batch;
  ScratchDirectory alone;
  fill_imports(batch.path(), c.count, c.big, c.big_lines);
  fill_imports(alone.path(), c.count, c.big, c.big_lines);
  std::string console = expect_batch_as_one_by_one(batch.path(), alone.path(), c.limit);
  EXPECT_EQ(says_write_error(console), c.met_alone);
}

// ulimit -f 64: the big list's cheat file (16 + 48 * 2000 bytes) is beyond
// 64 KiB, every other one within.  ulimit -v 60000, ulimit -n 20.
INSTANTIATE_TEST_SUITE_P(
    Limits, BatchUnderLimit,
    testing::Values(LimitCase{"FileSize", {RLIMIT_FSIZE, std::uint64_t{64} * 1024}, 300, 150, 2000, true},
                    LimitCase{"AddressSpace", {RLIMIT_AS, std::uint64_t{60000} * 1024}, 300, -1, 0, false},
                    LimitCase{"Descriptors", {RLIMIT_NOFILE, 20}, 300, -1, 0, false}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

// An export, the import of a text list over the cheat file it read, and a
// VER0 export: a group of one, then a group of two.
void fill_mixed(const std::string& directory) {
  write_file(directory + "/g.cht", example_cheat_file());
  write_file(directory + "/g.txt", crlf("0800-1-09-Lives\n1000-2-270f-Money\n07e0-2-3e7-HP-MAX\n"));
  std::string record("Infinite time\0\0\0\x20\x0c\0\0\x63\0\x01\0", 24);
  write_file(directory + "/h.cht", header_bytes(0, 1) + record);
}

// Whether every name of the mixed folder, converted alone under the limit,
// gives what it gives with none.
bool each_converts_alone(const ResourceLimit& limit) {
  for (const char* name : {"g.cht", "g.txt", "h.cht"}) {
    ScratchDirectory limited;
    ScratchDirectory free;
    fill_mixed(limited.path());
    fill_mixed(free.path());
    RunResult under = run_chtconv_limited(limited.path(), {name}, limit);
    RunResult without = run_chtconv(free.path(), {name});
    if (under.status != without.status || under.out != without.out || snapshot(limited.path()) != snapshot(free.path()))
      return false;
  }
  return true;
}

// The least limit, between low and high, under which every name converts
// alone as it does without one.
std::uint64_t least_limit_for_each_alone(int resource, std::uint64_t low, std::uint64_t high) {
  while (low < high) {
    std::uint64_t middle = low + (high - low) / 2;
    if (each_converts_alone({resource, middle}))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

struct JustAboveCase {
  const char* label;
  int resource;
  // Where the least limit is sought, in the resource's units.
  std::uint64_t low;
  std::uint64_t high;
  // The limits tried above it: from this much more (the batch's own
  // bookkeeping, the heap its earlier groups grew, which the system does not
  // take back at once: a conversion's buffer of 1 MiB), by a step, how far.
  std::uint64_t margin;
  std::uint64_t step;
  std::uint64_t span;
};

void PrintTo(const JustAboveCase& c, std::ostream* out) { *out << c.label; }

class BatchJustAboveOneName : public testing::TestWithParam<JustAboveCase> {};

// From the least limit under which each name converts alone, up to well
// beyond the room of a few threads' stacks (8 MiB each) or descriptors:
// wherever one by one converts every name as it does with no limit, so
// does the batch.  A conversion of the batch that meets the limit for what
// ran beside it runs again alone, with nothing of the batch left holding
// memory or descriptors.  (At some limits one name alone fails too, where
// a thread of its own takes the room its buffers needed: those limits say
// nothing of the batch, and are passed over.)
TEST_P(BatchJustAboveOneName, ConvertsAllWhereOneByOneDoes) {
  const JustAboveCase& c = GetParam();
  if (CHTCONV_SANITIZED)
    GTEST_SKIP() << "the sanitizers need address space and descriptors of their own, beyond such limits";
  if (!each_converts_alone({c.resource, c.high}))
    GTEST_SKIP() << "even the highest limit tried changes what one name alone gives here";
  std::uint64_t least = least_limit_for_each_alone(c.resource, c.low, c.high);
  int tried = 0;
  for (std::uint64_t limit = least + c.margin; limit <= least + c.margin + c.span; limit += c.step) {
    if (!each_converts_alone({c.resource, limit}))
      continue;
    SCOPED_TRACE("limit " + std::to_string(limit));
    ++tried;
    ScratchDirectory batch;
    ScratchDirectory alone;
    fill_mixed(batch.path());
    fill_mixed(alone.path());
    expect_batch_as_one_by_one(batch.path(), alone.path(), {c.resource, limit}, "*");
    if (HasFailure())
      return;
  }
  EXPECT_GT(tried, 0);
}

// Address space in bytes, from 1 MiB; descriptors from 3.
INSTANTIATE_TEST_SUITE_P(
    Limits, BatchJustAboveOneName,
    testing::Values(JustAboveCase{"AddressSpace", RLIMIT_AS, std::uint64_t{1} << 20, std::uint64_t{512} << 20,
                                  std::uint64_t{1} << 20, std::uint64_t{1} << 20, std::uint64_t{24} << 20},
                    JustAboveCase{"Descriptors", RLIMIT_NOFILE, 3, 256, 0, 1, 16}),
    [](const testing::TestParamInfo<JustAboveCase>& info) { return std::string(info.param.label); });

// A small file system of its own, removed at the end; empty when none can
// be mounted here.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& directory, const char* size) : directory_(directory) {
    std::string options = std::string("size=") + size + ",mode=0755";
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      error_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_)
      umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string directory_;
  bool mounted_ = false;
  std::string error_;
};

TEST(BatchOnAFullDisk, GivesWhatOneByOneGives) {
  // 40 imports, 14 of them over a cheat file with its backup, and one list
  // of 4000 lines (a cheat file of 188 KiB) in the middle, on a file system
  // of 448 KiB (a page for every small file): the disk fills up part way.
  ScratchDirectory scratch;
  make_directory(scratch / "batch");
  make_directory(scratch / "alone");
  SmallFileSystem batch_disk(scratch / "batch", "448k");
  if (!batch_disk.mounted())
    GTEST_SKIP() << "no small file system can be mounted here: " << batch_disk.error();
  SmallFileSystem alone_disk(scratch / "alone", "448k");
  ASSERT_TRUE(alone_disk.mounted()) << alone_disk.error();
  fill_imports(scratch / "batch", 40, 20, 4000);
  fill_imports(scratch / "alone", 40, 20, 4000);
  std::string console =
      expect_batch_as_one_by_one(scratch / "batch", scratch / "alone", ResourceLimit{RLIMIT_FSIZE, RLIM_INFINITY});
  EXPECT_TRUE(says_write_error(console)) << "the disk never filled up";
}

}  // namespace
