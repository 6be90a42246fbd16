#include "test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/console.h"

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

}  // namespace

ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/chtconv-test-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDirectory::~ScratchDirectory() { remove_tree(path_); }

std::string ScratchDirectory::operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

ConsoleCapture::ConsoleCapture() { capture_console(&bytes_); }

ConsoleCapture::~ConsoleCapture() { capture_console(nullptr); }

const char* const kBanner = "Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n";

std::string exported(const std::string& shown, const std::string& stem, char version) {
  std::string v(1, version);
  return cp932(" 【cht2wrk" + v + shown + "】 -> " + stem + "__" + v + ".wrk\n" + " 【cht2txt " + shown + "】 -> " +
               stem + "__" + v + ".txt\n");
}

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

[[noreturn]] void exec_chtconv(const std::string& directory, const std::vector<std::string>& arguments, RunAs run_as) {
  if (chdir(directory.c_str()) != 0)
    _exit(126);
  if (run_as == RunAs::kUnprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
      _exit(125);
  }
  std::vector<char*> argv;
  std::string program = CHTCONV_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int shell_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

namespace {

void add_tree_entries(const std::string& root, const std::string& relative, std::vector<std::string>& entries) {
  std::string path = relative.empty() ? root : std::string(root).append("/").append(relative);
  for (const std::string& name : directory_entries(path)) {
    std::string entry = relative.empty() ? name : std::string(relative).append("/").append(name);
    entries.push_back(entry);
    struct stat info {};
    if (lstat(std::string(root).append("/").append(entry).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      add_tree_entries(root, entry, entries);
  }
}

}  // namespace

std::vector<std::string> tree_entries(const std::string& path) {
  std::vector<std::string> entries;
  add_tree_entries(path, "", entries);
  std::sort(entries.begin(), entries.end());
  return entries;
}

RunResult run_chtconv(const std::string& directory, const std::vector<std::string>& arguments, RunAs run_as) {
  int out_pipe[2];
  int err_pipe[2];
  RunResult result;
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    return result;
  pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    exec_chtconv(directory, arguments, run_as);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Standard error is small or empty; read standard output first.
  result.out = drain(out_pipe[0]);
  result.err = drain(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = shell_status(status);
  return result;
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
    setenv("LC_ALL", locale.c_str(), 1);
    exec_chtconv(directory, arguments, RunAs::kSelf);
  }
  // The terminal reports EIO once the program has ended and closed it.
  result.out = drain(terminal);
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = shell_status(status);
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
    exec_chtconv(directory, arguments, RunAs::kSelf);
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

void open_to_everyone(const std::string& directory) { ASSERT_EQ(chmod(directory.c_str(), 0777), 0) << directory; }

const char* const kUsageUtf8 =
    "  使用方法：チートファイルを与える\n"
    "　　処理１：.chtを与える→.wrk及び.txtを出力する\n"
    "　　処理２：.txtを与える→.chtを作成する\n"
    "　　処理３：.wrkを与える→.chtを作成する\n\n"
    "  ・cht ファイルのバージョン（VER0, VER1）は自動判別します。\n"
    "　・txt,wrk から変換されるcht ファイルはVER1形式になります。\n"
    "  ・cht から生成されるファイルは、元のファイル名に __(1/2) が付加されます。\n"
    "　・上書き確認は行いません。（cht 作成時のみ例外）\n"
    "　・拡張子が複数付加されているファイルには対応していません。\n"
    "　・ワイルドカードにも対応しています。（拡張子は必須）\n"
    "\n";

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

std::string hex_bytes(std::string_view hex) {
  std::string bytes;
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\n')
      continue;
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return bytes;
}

std::string crlf(std::string_view text) {
  std::string stored;
  for (char c : text) {
    if (c == '\n')
      stored += '\r';
    stored += c;
  }
  return stored;
}

namespace {
void append_le32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((value >> shift) & 0xff);
}
}  // namespace

std::string ver1_record_bytes(std::string_view name, std::uint32_t address, std::uint32_t value, int option,
                              int hex_view, int width_code) {
  std::string bytes(name.substr(0, 34));
  bytes.resize(36, '\0');
  append_le32(bytes, address);
  append_le32(bytes, value);
  bytes += static_cast<char>(option);
  bytes += static_cast<char>(hex_view);
  bytes += static_cast<char>(width_code);
  bytes += '\0';
  return bytes;
}

const char* const kExampleWorkFile =
    "#VER1\n#cht=game.CHT\n"
    "#-------------------------------\n#cheat 1/2\n#-------------------------------\n"
    "Lives\n2048\n0x09\n010\n"
    "#-------------------------------\n#cheat 2/2\n#-------------------------------\n"
    "Money\n4096\n9999\n001\n"
    "#-------------------------------\n#EOF\n";

std::string example_cheat_file() {
  return header_bytes(1, 2) + ver1_record_bytes("Lives", 2048, 9, 0, 1, 0) +
         ver1_record_bytes("Money", 4096, 9999, 0, 0, 1);
}

std::string header_bytes(std::uint32_t version, std::uint32_t count) {
  std::string bytes;
  append_le32(bytes, version);
  append_le32(bytes, count);
  append_le32(bytes, 0);
  append_le32(bytes, 0);
  return bytes;
}
