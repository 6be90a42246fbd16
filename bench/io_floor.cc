// The floor of the benchmark: only the I/O that a pattern of conversions
// does, with nothing converted, as fast as this machine allows it.
//
//   chtconv_io_floor THREADS PLAN [--flush-each]
//
// Each line of PLAN is one conversion, its fields separated by tabs:
// `r:PATH` reads a file whole (a source, or the old cheat file that a
// backup copies), `w:SIZE:PATH` replaces PATH with SIZE bytes.  On THREADS
// threads, as the converter's batch has them, each conversion reads its
// files and writes its outputs to temporary names beside them, write-back
// started at once; then one flush of the file system's data, the renames
// over the old files (on the same threads), and a flush of each folder.
//
// With --flush-each, the flushes a program must do that may not flush
// other programs' data: conversions in groups of as many as the batch
// holds, each group's files flushed one by one on as many threads as the
// batch flushes with, then renamed, each conversion's first output before
// its second with a flush of the folders between (so that a backup's name
// is on the disk before its cheat file is replaced), and the folders
// flushed again.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Output {
  std::string path;
  std::size_t size = 0;
  // With --flush-each: open from its write to its flush.
  int file = -1;
};

struct Conversion {
  std::vector<std::string> reads;
  std::vector<Output> writes;
};

constexpr std::size_t kChunk = 1 << 20;
// As the converter's batch: conversions held at a time, threads flushing.
constexpr std::size_t kGroupSize = 128;
constexpr unsigned kFlushThreads = 32;
constexpr const char* kTemporaryEnding = ".floor-new";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "chtconv_io_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void fail_usage(const std::string& what) {
  std::fprintf(stderr, "chtconv_io_floor: %s\nusage: chtconv_io_floor THREADS PLAN\n", what.c_str());
  std::exit(2);
}

// A field `w:SIZE:PATH`.
bool parse_output(const std::string& field, Output& output) {
  std::size_t colon = field.find(':', 2);
  if (!field.starts_with("w:") || colon == std::string::npos)
    return false;
  const char* end = field.data() + colon;
  auto [stop, error] = std::from_chars(field.data() + 2, end, output.size);
  output.path = field.substr(colon + 1);
  return error == std::errc() && stop == end && !output.path.empty();
}

Conversion parse_line(const std::string& line) {
  Conversion conversion;
  std::istringstream fields(line);
  std::string field;
  while (std::getline(fields, field, '\t')) {
    if (field.starts_with("r:")) {
      conversion.reads.push_back(field.substr(2));
    } else if (Output output; parse_output(field, output)) {
      conversion.writes.push_back(output);
    } else {
      fail_usage("a field of the plan is neither r:PATH nor w:SIZE:PATH: " + field);
    }
  }
  return conversion;
}

std::vector<Conversion> read_plan(const char* name) {
  std::ifstream plan(name);
  if (!plan)
    fail(std::string("cannot open the plan ") + name);
  std::vector<Conversion> conversions;
  for (std::string line; std::getline(plan, line);) {
    if (!line.empty())
      conversions.push_back(parse_line(line));
  }
  return conversions;
}

void read_whole(const std::string& path, std::vector<char>& buffer) {
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    fail("cannot open " + path);
  ssize_t got = 0;
  while ((got = read(file, buffer.data(), buffer.size())) > 0) {
  }
  if (got < 0)
    fail("cannot read " + path);
  close(file);
}

void start_write_back(int file) {
#ifdef SYNC_FILE_RANGE_WRITE
  (void)sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

void write_temporary(Output& output, const std::vector<char>& bytes, bool keep_open) {
  std::string name = output.path + kTemporaryEnding;
  int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0)
    fail("cannot create " + name);
  for (std::size_t left = output.size; left > 0;) {
    ssize_t put = write(file, bytes.data(), std::min(left, bytes.size()));
    if (put <= 0)
      fail("cannot write " + name);
    left -= static_cast<std::size_t>(put);
  }
  start_write_back(file);
  if (keep_open)
    output.file = file;
  else
    close(file);
}

void convert(Conversion& conversion, std::vector<char>& buffer, bool keep_open) {
  for (const std::string& path : conversion.reads)
    read_whole(path, buffer);
  for (Output& output : conversion.writes)
    write_temporary(output, buffer, keep_open);
}

void rename_output(const Output& output) {
  if (rename((output.path + kTemporaryEnding).c_str(), output.path.c_str()) != 0)
    fail("cannot rename over " + output.path);
}

void rename_outputs(const Conversion& conversion) {
  for (const Output& output : conversion.writes)
    rename_output(output);
}

void flush_and_close(Conversion& conversion) {
  for (Output& output : conversion.writes) {
    if (fsync(output.file) != 0)
      fail("cannot flush " + output.path);
    close(output.file);
    output.file = -1;
  }
}

using Conversions = std::span<Conversion>;

// Runs each conversion's step once, on `threads` threads taking the next in turn.
void on_threads(unsigned threads, Conversions conversions,
                const std::function<void(Conversion&, std::vector<char>&)>& step) {
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    std::vector<char> buffer(kChunk, 'x');
    for (std::size_t i = next++; i < conversions.size(); i = next++)
      step(conversions[i], buffer);
  };
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i)
    workers.emplace_back(work);
  work();
  for (std::thread& worker : workers)
    worker.join();
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

void flush_folder(const std::string& folder, bool whole_file_system) {
  int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0)
    fail("cannot open the folder " + folder);
#ifdef SYNC_FILE_RANGE_WRITE
  if (whole_file_system && syncfs(file) != 0)
    fail("cannot flush the file system of " + folder);
#else
  if (whole_file_system)
    sync();
#endif
  if (fsync(file) != 0)
    fail("cannot flush the folder " + folder);
  close(file);
}

std::set<std::string> folders_written(Conversions conversions) {
  std::set<std::string> folders;
  for (const Conversion& conversion : conversions) {
    for (const Output& output : conversion.writes)
      folders.insert(folder_of(output.path));
  }
  return folders;
}

// One data flush for all, as a program may that owns the file system.
void replace_with_one_flush(unsigned threads, Conversions conversions, const std::set<std::string>& folders) {
  on_threads(threads, conversions, [](Conversion& c, std::vector<char>& buffer) { convert(c, buffer, false); });
  flush_folder(*folders.begin(), true);
  on_threads(threads, conversions, [](Conversion& c, std::vector<char>&) { rename_outputs(c); });
  for (const std::string& folder : folders)
    flush_folder(folder, false);
}

// Each file flushed on its own, a group at a time.
void replace_flushing_each(unsigned threads, Conversions conversions, const std::set<std::string>& folders) {
  for (std::size_t begin = 0; begin < conversions.size(); begin += kGroupSize) {
    Conversions group = conversions.subspan(begin, std::min(kGroupSize, conversions.size() - begin));
    on_threads(threads, group, [](Conversion& c, std::vector<char>& buffer) { convert(c, buffer, true); });
    on_threads(kFlushThreads, group, [](Conversion& c, std::vector<char>&) { flush_and_close(c); });
    for (std::size_t output = 0; output < 2; ++output) {
      on_threads(threads, group, [output](Conversion& c, std::vector<char>&) {
        if (output < c.writes.size())
          rename_output(c.writes[output]);
      });
      for (const std::string& folder : folders)
        flush_folder(folder, false);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--flush-each") == 0))
    fail_usage("two arguments expected, and --flush-each or nothing");
  int threads = std::atoi(argv[1]);
  if (threads < 1 || threads > 256)
    fail_usage("THREADS is a number from 1 to 256");
  std::vector<Conversion> conversions = read_plan(argv[2]);
  std::set<std::string> folders = folders_written(conversions);
  if (folders.empty())
    return 0;
  if (argc == 4)
    replace_flushing_each(static_cast<unsigned>(threads), conversions, folders);
  else
    replace_with_one_flush(static_cast<unsigned>(threads), conversions, folders);
  return 0;
}
