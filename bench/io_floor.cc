// The floor of the benchmark: only the I/O that a pattern of conversions
// does under the batch's constraints, with nothing converted and nothing of
// the batch's own structure, as fast as this machine allows it.
//
//   chtconv_io_floor THREADS PLAN [--own-flushes] [--bytes FILE]
//
// Each line of PLAN is one conversion, its fields separated by tabs:
// `r:PATH` reads a file whole (a source, or the old cheat file that a
// backup copies), `w:SIZE:PATH` replaces PATH with SIZE bytes, and a field
// `then` starts the conversion's next naming phase: a name given in a later
// phase is given only after the folders' flush that ends the phase before
// (an import's backup is on the disk by name before its cheat file is
// replaced).  The bytes written are taken in the plan's order from FILE
// (the converter's own outputs, so that the disk does the same work), or
// are a filler byte without it.
//
// On THREADS threads taking the next conversion in turn, each conversion
// reads its files and writes every output to a temporary name beside it,
// write-back started at each write.  Then the data is flushed: with
// --own-flushes, as a program must beside other programs' data, each file
// with its own fsync, on THREADS threads (the files held open from their
// write, as many at once as the descriptors allow); without it, with one
// flush of the whole file system.  Then each phase in turn: its renames
// over the old files on THREADS threads, and one flush of each folder.

#include <fcntl.h>
#include <sys/resource.h>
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
#include <iterator>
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
  std::size_t phase = 0;
  // Where its bytes start in the bytes file, when there is one.
  std::size_t offset = 0;
  // With --own-flushes: open from its write to its flush.
  int file = -1;
};

struct Conversion {
  std::vector<std::string> reads;
  std::vector<Output> writes;
};

struct Options {
  unsigned threads = 0;
  const char* plan = nullptr;
  bool own_flushes = false;
  const char* bytes = nullptr;
};

constexpr std::size_t kChunk = 1 << 20;
// Descriptors kept for other uses than the files held open to be flushed.
constexpr rlim_t kSpareDescriptors = 64;
constexpr const char* kTemporaryEnding = ".floor-new";
constexpr const char* kUsage = "usage: chtconv_io_floor THREADS PLAN [--own-flushes] [--bytes FILE]";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "chtconv_io_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void fail_usage(const std::string& what) {
  std::fprintf(stderr, "chtconv_io_floor: %s\n%s\n", what.c_str(), kUsage);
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

Conversion parse_line(const std::string& line, std::size_t& phases) {
  Conversion conversion;
  std::istringstream fields(line);
  std::size_t phase = 0;
  std::string field;
  while (std::getline(fields, field, '\t')) {
    if (field == "then") {
      ++phase;
    } else if (field.starts_with("r:")) {
      conversion.reads.push_back(field.substr(2));
    } else if (Output output; parse_output(field, output)) {
      output.phase = phase;
      phases = std::max(phases, phase + 1);
      conversion.writes.push_back(output);
    } else {
      fail_usage("a field of the plan is neither r:PATH, w:SIZE:PATH nor then: " + field);
    }
  }
  return conversion;
}

std::vector<Conversion> read_plan(const char* name, std::size_t& phases) {
  std::ifstream plan(name);
  if (!plan)
    fail(std::string("cannot open the plan ") + name);
  std::vector<Conversion> conversions;
  std::size_t offset = 0;
  for (std::string line; std::getline(plan, line);) {
    if (line.empty())
      continue;
    conversions.push_back(parse_line(line, phases));
    for (Output& output : conversions.back().writes) {
      output.offset = offset;
      offset += output.size;
    }
  }
  return conversions;
}

std::size_t bytes_planned(const std::vector<Conversion>& conversions) {
  std::size_t total = 0;
  for (const Conversion& conversion : conversions) {
    for (const Output& output : conversion.writes)
      total += output.size;
  }
  return total;
}

// The whole bytes file, which holds exactly the bytes that the plan writes.
std::vector<char> read_bytes_file(const char* name, std::size_t expected) {
  std::ifstream file(name, std::ios::binary);
  if (!file)
    fail(std::string("cannot open the bytes file ") + name);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() != expected)
    fail_usage(std::string("the bytes file ") + name + " holds " + std::to_string(bytes.size()) +
               " bytes, the plan writes " + std::to_string(expected));
  return bytes;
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

void write_all(int file, const char* bytes, std::size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t put = write(file, bytes, size);
    if (put <= 0)
      fail("cannot write " + name);
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Writes the output under its temporary name; returns the open file.
int write_temporary(const Output& output, std::span<const char> planned, const std::vector<char>& filler) {
  std::string name = output.path + kTemporaryEnding;
  int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0)
    fail("cannot create " + name);
  if (!planned.empty()) {
    write_all(file, planned.data() + output.offset, output.size, name);
  } else {
    for (std::size_t left = output.size; left > 0;) {
      std::size_t part = std::min(left, filler.size());
      write_all(file, filler.data(), part, name);
      left -= part;
    }
  }
  start_write_back(file);
  return file;
}

void flush_and_close(int file) {
  if (fsync(file) != 0)
    fail("cannot flush a written file");
  close(file);
}

// Runs step for each conversion once, on `threads` threads taking the next
// in turn, each with its own buffer.
void on_threads(unsigned threads, std::span<Conversion> conversions,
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

// Reads each conversion's files and writes its outputs, kept open when
// they are to be flushed each on its own.
void write_outputs(unsigned threads, std::span<Conversion> conversions, std::span<const char> planned, bool keep_open) {
  on_threads(threads, conversions, [&](Conversion& conversion, std::vector<char>& buffer) {
    for (const std::string& path : conversion.reads)
      read_whole(path, buffer);
    for (Output& output : conversion.writes) {
      output.file = write_temporary(output, planned, buffer);
      if (!keep_open) {
        close(output.file);
        output.file = -1;
      }
    }
  });
}

void flush_outputs(unsigned threads, std::span<Conversion> conversions) {
  on_threads(threads, conversions, [](Conversion& conversion, std::vector<char>&) {
    for (Output& output : conversion.writes) {
      flush_and_close(output.file);
      output.file = -1;
    }
  });
}

// How many files may be held open at once: as many as the descriptors
// allow, raised to their hard limit.
std::size_t files_held_at_most() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    fail("cannot read the limit of descriptors");
  limit.rlim_cur = limit.rlim_max;
  (void)setrlimit(RLIMIT_NOFILE, &limit);
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    fail("cannot read the limit of descriptors");
  return limit.rlim_cur > 2 * kSpareDescriptors ? limit.rlim_cur - kSpareDescriptors : kSpareDescriptors;
}

// Writes every output, write-back started at each write; with own_flushes,
// then flushes each file with its own fsync on the same threads, in as few
// rounds as the descriptors allow (one, where they allow every file).
void write_and_flush(const Options& options, std::span<Conversion> conversions, std::span<const char> planned) {
  if (!options.own_flushes) {
    write_outputs(options.threads, conversions, planned, false);
    return;
  }
  std::size_t most = files_held_at_most();
  for (std::size_t begin = 0; begin < conversions.size();) {
    std::size_t end = begin;
    for (std::size_t held = 0;
         end < conversions.size() && (end == begin || held + conversions[end].writes.size() <= most); ++end)
      held += conversions[end].writes.size();
    std::span<Conversion> round = conversions.subspan(begin, end - begin);
    write_outputs(options.threads, round, planned, true);
    flush_outputs(options.threads, round);
    begin = end;
  }
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

int open_folder(const std::string& folder) {
  int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0)
    fail("cannot open the folder " + folder);
  return file;
}

void flush_folder(const std::string& folder) {
  int file = open_folder(folder);
  if (fsync(file) != 0)
    fail("cannot flush the folder " + folder);
  close(file);
}

void flush_file_system(const std::string& folder) {
#ifdef SYNC_FILE_RANGE_WRITE
  int file = open_folder(folder);
  if (syncfs(file) != 0)
    fail("cannot flush the file system of " + folder);
  close(file);
#else
  (void)folder;
  sync();
#endif
}

std::set<std::string> folders_written(std::span<const Conversion> conversions) {
  std::set<std::string> folders;
  for (const Conversion& conversion : conversions) {
    for (const Output& output : conversion.writes)
      folders.insert(folder_of(output.path));
  }
  return folders;
}

void rename_phase(unsigned threads, std::span<Conversion> conversions, std::size_t phase) {
  on_threads(threads, conversions, [phase](Conversion& conversion, std::vector<char>&) {
    for (const Output& output : conversion.writes) {
      if (output.phase == phase && rename((output.path + kTemporaryEnding).c_str(), output.path.c_str()) != 0)
        fail("cannot rename over " + output.path);
    }
  });
}

Options parse_options(int argc, char** argv) {
  if (argc < 3)
    fail_usage("THREADS and PLAN expected");
  Options options;
  int threads = std::atoi(argv[1]);
  if (threads < 1 || threads > 256)
    fail_usage("THREADS is a number from 1 to 256");
  options.threads = static_cast<unsigned>(threads);
  options.plan = argv[2];
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--own-flushes") == 0) {
      options.own_flushes = true;
    } else if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc) {
      options.bytes = argv[++i];
    } else {
      fail_usage(std::string("unknown argument ") + argv[i]);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  std::size_t phases = 0;
  std::vector<Conversion> conversions = read_plan(options.plan, phases);
  std::set<std::string> folders = folders_written(conversions);
  if (folders.empty())
    return 0;
  std::vector<char> planned;
  if (options.bytes != nullptr)
    planned = read_bytes_file(options.bytes, bytes_planned(conversions));
  write_and_flush(options, conversions, planned);
  if (!options.own_flushes)
    flush_file_system(*folders.begin());
  for (std::size_t phase = 0; phase < phases; ++phase) {
    rename_phase(options.threads, conversions, phase);
    for (const std::string& folder : folders)
      flush_folder(folder);
  }
  return 0;
}
