// Helpers shared by the tests: scratch directories, whole-file reading and
// writing, running the real program, and the console encoding.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "convert/event.h"

class FileSystem;

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// Plans the conversion the name calls for and runs it alone, as a name
// given alone is converted.  True when the kind was recognised, whatever
// the conversion then managed.
bool dispatch_file(FileSystem& files, EventSink& events, std::string_view name);

// What in-process conversions report, rendered as the console renders it
// in code page 932: standard output's lines in bytes(), the warnings and
// notes in warnings().
class RenderedEvents final : public EventSink {
 public:
  void report(const Event& event) override;

  const std::string& bytes() const { return bytes_; }
  const std::string& warnings() const { return warnings_; }

 private:
  std::string bytes_;
  std::string warnings_;
};

// The system's file system, as a conversion takes it, with no threads of
// a run: what each step does, on the calling thread.
FileSystem& system_file_system();

// The banner every run begins with.
extern const char* const kBanner;

// The two progress lines of an export: shown is the cheat file's name as
// shown, stem the output names' stem, version '0' or '1'.  In code page 932.
std::string exported(const std::string& shown, const std::string& stem, char version = '1');

// Makes the directory the current one until the end of the scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string previous_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
void make_directory(const std::string& path);
// Every entry below the directory, as paths relative to it, sorted.
std::vector<std::string> tree_entries(const std::string& path);
// Names in the directory, sorted, without "." and "..".
std::vector<std::string> directory_entries(const std::string& path);

struct RunResult {
  int status = -1;  // exit status as the shell sees it
  std::string out;
  std::string err;
};

enum class RunAs {
  kSelf,
  // An unprivileged user: when the tests run as root, the program runs as
  // "nobody" (uid and gid 65534), so that file permissions bind it.
  kUnprivileged,
};

// Runs the converter in the directory with the given arguments.
RunResult run_chtconv(const std::string& directory, const std::vector<std::string>& arguments,
                      RunAs run_as = RunAs::kSelf);

// Variables of the environment that choose the program's language (LANG,
// LC_ALL...), each with its value; a run sets these and no other.
using LocaleSettings = std::vector<std::pair<std::string, std::string>>;
RunResult run_chtconv_in_locale(const std::string& directory, const std::vector<std::string>& arguments,
                                const LocaleSettings& settings);

// A limit of setrlimit (its resource, and the value set as both the soft
// and the hard limit), set on the converter alone.  POSIX systems only.
struct ResourceLimit {
  int resource = 0;
  std::uint64_t value = 0;
};
RunResult run_chtconv_limited(const std::string& directory, const std::vector<std::string>& arguments,
                              const ResourceLimit& limit);

// Runs the converter with its standard output on a pseudo-terminal (in raw
// mode, so that the bytes arrive as written) and LC_ALL set to locale.
RunResult run_chtconv_on_terminal(const std::string& directory, const std::vector<std::string>& arguments,
                                  const std::string& locale);

// The same with standard error alone on the terminal, standard output on
// a pipe.
RunResult run_chtconv_with_error_on_terminal(const std::string& directory, const std::vector<std::string>& arguments,
                                             const std::string& locale);

// The converter started in the background; its standard output is a pipe.
struct RunningChtconv {
  int pid = -1;
  int out = -1;
};
RunningChtconv start_chtconv(const std::string& directory, const std::vector<std::string>& arguments);
// Waits for it to end; the status as run_chtconv gives it.
RunResult finish_chtconv(RunningChtconv& running);

// Runs the converter with its standard output on a pipe whose read end is
// closed before it starts; only the status is kept.
RunResult run_chtconv_with_closed_console(const std::string& directory, const std::vector<std::string>& arguments);

// The writer of a named pipe, on a thread of its own: once a reader opens
// the pipe, it writes what `bytes` gives then (read whole, or until the
// reader has gone), and closes it.  POSIX systems only; SIGPIPE must be
// ignored meanwhile.
class PipeWriter {
 public:
  PipeWriter(std::string path, std::function<std::string()> bytes);
  // Gives up waiting for a reader, and ends the thread.
  ~PipeWriter();
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

 private:
  void feed(const std::string& path, const std::function<std::string()>& bytes);

  std::atomic<bool> ended_ = false;
  std::thread thread_;
};

// Runs a shell script with the arguments as "$1", "$2"..., so that no path
// is ever quoted into the script; the status as run_chtconv gives it.
int run_shell(const std::string& script, const std::vector<std::string>& arguments);

// Lets an unprivileged user create files in the scratch directory.
void open_to_everyone(const std::string& directory);

// The usage text as it reads in UTF-8.
extern const char* const kUsageUtf8;

// The worked example of two cheats: its work file as text, with LF line
// ends, and its VER1 cheat file.
extern const char* const kExampleWorkFile;
std::string example_cheat_file();

// The name ゲーム.CHT as the program is given it (in UTF-8), and the bytes
// every system records for it: the name in code page 932.
extern const std::string_view kGameNameUtf8;
extern const std::string_view kGameNameRecorded;

// The console bytes for a text written in UTF-8, converted with iconv.
std::string cp932(std::string_view utf8);

// Bytes from a text of hexadecimal pairs; blanks between pairs are ignored.
std::string hex_bytes(std::string_view hex);

// Text with LF line ends turned into CR LF, as text files are stored.
std::string crlf(std::string_view text);

// The 48 bytes of a VER1 record, laid out by hand: name, two zero bytes,
// address and value little-endian, option, hex_view, width code, a zero.
std::string ver1_record_bytes(std::string_view name, std::uint32_t address, std::uint32_t value, int option,
                              int hex_view, int width_code);
// A cheat file header: version, count, two zero words.
std::string header_bytes(std::uint32_t version, std::uint32_t count);
