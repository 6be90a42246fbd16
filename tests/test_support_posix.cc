// The test support on POSIX systems: files, directories and the program run
// as a child process, with fork and exec; the console encoding by iconv.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

void remove_tree(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return;
  if (S_ISDIR(info.st_mode)) {
    chmod(path.c_str(), 0700);
    for (const std::string& name : directory_entries(path))
      remove_tree(std::string(path).append("/").append(name));
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

std::string drain(int fd) {
  std::string bytes;
  char block[4096];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Both pipes read to their ends as their bytes come, so that a program that
// fills one while the other is read (a run gone wrong says much on
// standard error) is never left waiting.
void drain_both(int out, int err, std::string& out_bytes, std::string& err_bytes) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* bytes[2] = {&out_bytes, &err_bytes};
  char block[4096];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      ssize_t got = read(fds[i].fd, block, sizeof block);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        fds[i].fd = -1;
      else
        bytes[i]->append(block, static_cast<std::size_t>(got));
    }
  }
}

}  // namespace
ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/chtconv-test-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDirectory::~ScratchDirectory() { remove_tree(path_); }
WorkingDirectory::WorkingDirectory(const std::string& path) {
  previous_ = std::filesystem::current_path().string();
  if (chdir(path.c_str()) != 0)
    throw std::runtime_error("chdir failed: " + path);
}

WorkingDirectory::~WorkingDirectory() { (void)chdir(previous_.c_str()); }

void write_file(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

std::string read_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return "<missing " + path + ">";
  std::string bytes = drain(fd);
  close(fd);
  return bytes;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

void make_directory(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr)
    return names;
  while (const dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

constexpr uid_t kNobody = 65534;

// The program as an unprivileged user can run it: a copy in a folder of its
// own that everyone may enter, since the build tree may lie in a folder
// that only its owner may enter (root's home, a mktemp -d folder).  Made
// once, removed when the tests end.
class ReachableCopy {
 public:
  ReachableCopy() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/chtconv-bin-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr || chmod(templ.c_str(), 0755) != 0)
      return;
    directory_ = templ;
    std::error_code error;
    std::filesystem::copy_file(CHTCONV_BINARY, directory_ + "/chtconv", error);
    if (!error && chmod((directory_ + "/chtconv").c_str(), 0755) == 0)
      path_ = directory_ + "/chtconv";
  }
  ~ReachableCopy() {
    if (!directory_.empty())
      remove_tree(directory_);
  }
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;

  // Empty when the copy could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

// The child's last words, on its standard error, before it gives up.
[[noreturn]] void give_up(int status, const std::string& what) {
  std::string line = "chtconv not started: " + what + ": " + std::strerror(errno) + "\n";
  (void)!write(2, line.data(), line.size());
  _exit(status);
}

std::string program_for(RunAs run_as) {
  if (run_as == RunAs::kUnprivileged && geteuid() == 0) {
    static const ReachableCopy copy;
    return copy.path().empty() ? std::string(CHTCONV_BINARY) : copy.path();
  }
  return CHTCONV_BINARY;
}

// The program's language is the environment's choice: a child of the
// tests starts with none of its variables but those the test sets, so that
// the tests hear the same texts in whatever locale they run.
void set_language_settings(const LocaleSettings& settings) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    unsetenv(name);
  for (const auto& [name, value] : settings)
    setenv(name.c_str(), value.c_str(), 1);
}

// Exit statuses 125 to 127 are the child's own: it could not drop its
// privileges, enter the directory or start the program.
[[noreturn]] void exec_chtconv(const std::string& directory, const std::vector<std::string>& arguments, RunAs run_as,
                               std::string program, const LocaleSettings& settings = {}) {
  set_language_settings(settings);
  if (chdir(directory.c_str()) != 0)
    give_up(126, "entering " + directory);
  if (run_as == RunAs::kUnprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
      give_up(125, "dropping to uid 65534");
  }
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  give_up(127, "executing " + program);
}

int shell_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// A run that never started is the test machine's fault, not the program's:
// say so, not as output that differs.
void report_unstarted(const RunResult& result) {
  if (result.status >= 125 && result.status <= 127 && result.err.starts_with("chtconv not started"))
    ADD_FAILURE() << "exit status " << result.status << ": " << result.err;
}

RunResult run_captured(const std::string& directory, const std::vector<std::string>& arguments, RunAs run_as,
                       const ResourceLimit* limit, const LocaleSettings& settings = {}) {
  int out_pipe[2];
  int err_pipe[2];
  RunResult result;
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    return result;
  // Found before the fork: the child only execs.
  std::string program = program_for(run_as);
  pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    rlimit value{static_cast<rlim_t>(limit != nullptr ? limit->value : 0),
                 static_cast<rlim_t>(limit != nullptr ? limit->value : 0)};
    if (limit != nullptr && setrlimit(limit->resource, &value) != 0)
      give_up(125, "setting a limit");
    exec_chtconv(directory, arguments, run_as, program, settings);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  drain_both(out_pipe[0], err_pipe[0], result.out, result.err);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = shell_status(status);
  report_unstarted(result);
  return result;
}

}  // namespace

RunResult run_chtconv(const std::string& directory, const std::vector<std::string>& arguments, RunAs run_as) {
  return run_captured(directory, arguments, run_as, nullptr);
}

RunResult run_chtconv_in_locale(const std::string& directory, const std::vector<std::string>& arguments,
                                const LocaleSettings& settings) {
  return run_captured(directory, arguments, RunAs::kSelf, nullptr, settings);
}

RunResult run_chtconv_limited(const std::string& directory, const std::vector<std::string>& arguments,
                              const ResourceLimit& limit) {
  return run_captured(directory, arguments, RunAs::kSelf, &limit);
}

RunResult run_chtconv_on_terminal(const std::string& directory, const std::vector<std::string>& arguments,
                                  const std::string& locale) {
  RunResult result;
  struct termios raw {};
  cfmakeraw(&raw);
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  if (child < 0)
    return result;
  if (child == 0) {
    exec_chtconv(directory, arguments, RunAs::kSelf, CHTCONV_BINARY, {{"LC_ALL", locale}});
  }
  // The terminal reports EIO once the program has ended and closed it.
  result.out = drain(terminal);
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = shell_status(status);
  return result;
}

RunResult run_chtconv_with_error_on_terminal(const std::string& directory, const std::vector<std::string>& arguments,
                                             const std::string& locale) {
  RunResult result;
  int out_pipe[2];
  if (pipe(out_pipe) != 0)
    return result;
  struct termios raw {};
  cfmakeraw(&raw);
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  if (child == 0) {
    dup2(out_pipe[1], 1);
    close(out_pipe[0]);
    exec_chtconv(directory, arguments, RunAs::kSelf, CHTCONV_BINARY, {{"LC_ALL", locale}});
  }
  close(out_pipe[1]);
  if (child > 0) {
    // Standard output is short: the pipe holds it until the terminal ends.
    result.err = drain(terminal);
    close(terminal);
    result.out = drain(out_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = shell_status(status);
  }
  close(out_pipe[0]);
  return result;
}

RunningChtconv start_chtconv(const std::string& directory, const std::vector<std::string>& arguments) {
  int out_pipe[2];
  RunningChtconv running;
  if (pipe(out_pipe) != 0)
    return running;
  pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], 1);
    close(out_pipe[0]);
    exec_chtconv(directory, arguments, RunAs::kSelf, CHTCONV_BINARY);
  }
  close(out_pipe[1]);
  running.pid = child;
  running.out = out_pipe[0];
  return running;
}

RunResult finish_chtconv(RunningChtconv& running) {
  RunResult result;
  result.out = drain(running.out);
  close(running.out);
  int status = 0;
  waitpid(running.pid, &status, 0);
  result.status = shell_status(status);
  running = RunningChtconv();
  return result;
}

RunResult run_chtconv_with_closed_console(const std::string& directory, const std::vector<std::string>& arguments) {
  RunResult result;
  int console[2];
  if (pipe(console) != 0)
    return result;
  // Nobody will ever read: the read end is closed before the program starts.
  close(console[0]);
  pid_t child = fork();
  if (child == 0) {
    dup2(console[1], 1);
    exec_chtconv(directory, arguments, RunAs::kSelf, CHTCONV_BINARY);
  }
  close(console[1]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = shell_status(status);
  return result;
}

int run_shell(const std::string& script, const std::vector<std::string>& arguments) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> words = {"sh", "-c", script, "sh"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), argv.begin(), [](std::string& word) { return word.data(); });
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return shell_status(status);
}

void open_to_everyone(const std::string& directory) { ASSERT_EQ(chmod(directory.c_str(), 0777), 0) << directory; }
std::string cp932(std::string_view utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  // iconv_open reports failure as (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
    throw std::runtime_error("iconv cannot convert to CP932");
  std::string input(utf8);
  std::string output(input.size() * 2 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  std::size_t done = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1))
    throw std::runtime_error("text not convertible to CP932");
  output.resize(output.size() - out_left);
  return output;
}

PipeWriter::PipeWriter(std::string path, std::function<std::string()> bytes)
    : thread_([this, path = std::move(path), bytes = std::move(bytes)] { feed(path, bytes); }) {}

PipeWriter::~PipeWriter() {
  ended_ = true;
  thread_.join();
}

void PipeWriter::feed(const std::string& path, const std::function<std::string()>& bytes) {
  int fd = -1;
  while (!ended_ && (fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (fd < 0)
    return;
  fcntl(fd, F_SETFL, 0);
  const std::string written = bytes();
  for (std::size_t at = 0; at < written.size();) {
    ssize_t wrote = write(fd, written.data() + at, written.size() - at);
    if (wrote <= 0)
      break;
    at += static_cast<std::size_t>(wrote);
  }
  close(fd);
}
