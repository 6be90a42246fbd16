// The test support on Windows: files and directories through the standard
// library, the program run as a child process with CreateProcessW, the
// console encoding by the system's own code page 932.  What only POSIX
// systems have (pseudo-terminals, other users, signals) is not offered.
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/console/win32_text.h"
#include "test_support_win32.h"

namespace fs = std::filesystem;

namespace {

std::string drain(HANDLE pipe) {
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(pipe, block, sizeof block, &got, nullptr) != 0 && got > 0)
    bytes.append(block, got);
  return bytes;
}

// One argument as the C runtime splits a command line.
std::wstring quoted(const std::string& argument) {
  std::wstring wide = wide_from_utf8(argument);
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The console bytes with each CR LF as LF.  A bare LF is a fault of the
// program's output on Windows: it is shown, so that no comparison passes.
std::string with_lf_line_ends(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
      return "<bare LF in the console output>" + bytes;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    out += bytes[i];
  }
  return out;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  std::random_device seed;
  for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
    fs::path candidate = fs::temp_directory_path() / ("chtconv-test-" + std::to_string(seed()));
    if (fs::create_directory(candidate))
      path_ = candidate.string();
  }
  if (path_.empty())
    throw std::runtime_error("no scratch directory");
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  // Read-only files of a test go too, and paths beyond the classic limit.
  fs::path whole(L"\\\\?\\" + fs::absolute(path_, error).make_preferred().wstring());
  for (fs::recursive_directory_iterator entry(whole, error), end; !error && entry != end; entry.increment(error))
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, error);
  fs::remove_all(whole, error);
}

WorkingDirectory::WorkingDirectory(const std::string& path) {
  previous_ = fs::current_path().string();
  fs::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code error;
  fs::current_path(previous_, error);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out) << path;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || fs::is_directory(path))
    return "<missing " + path + ">";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

void make_directory(const std::string& path) { ASSERT_TRUE(fs::create_directory(path)) << path; }

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(path, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The program's language is the environment's choice, else the user's
// language of the interface, which wine takes from the locale it was
// started in: a run sets the variables, C.UTF-8 where the test names none,
// so that the tests hear the same texts wherever they run.  The child
// inherits them from this process, which reads none of them.
void set_language_settings(const LocaleSettings& settings) {
  for (const wchar_t* name : {L"LANGUAGE", L"LC_ALL", L"LC_MESSAGES", L"LANG"})
    SetEnvironmentVariableW(name, nullptr);
  if (settings.empty())
    SetEnvironmentVariableW(L"LC_ALL", L"C.UTF-8");
  for (const auto& [name, value] : settings)
    SetEnvironmentVariableW(wide_from_utf8(name).c_str(), wide_from_utf8(value).c_str());
}

}  // namespace

RunResult run_chtconv_in_locale(const std::string& directory, const std::vector<std::string>& arguments,
                                const LocaleSettings& settings) {
  RunResult result = run_chtconv_as_written(directory, arguments, settings);
  result.out = with_lf_line_ends(result.out);
  result.err = with_lf_line_ends(result.err);
  return result;
}

RunResult run_chtconv(const std::string& directory, const std::vector<std::string>& arguments, RunAs /*run_as*/) {
  RunResult result = run_chtconv_as_written(directory, arguments);
  result.out = with_lf_line_ends(result.out);
  result.err = with_lf_line_ends(result.err);
  return result;
}

RunResult run_chtconv_as_written(const std::string& directory, const std::vector<std::string>& arguments,
                                 const LocaleSettings& settings) {
  RunResult result;
  set_language_settings(settings);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  if (CreatePipe(&out_read, &out_write, &inherit, 0) == 0 || CreatePipe(&err_read, &err_write, &inherit, 0) == 0)
    return result;
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  std::wstring command = quoted(CHTCONV_BINARY);
  for (const std::string& argument : arguments)
    command += L" " + quoted(argument);
  PROCESS_INFORMATION process{};
  std::wstring where = wide_from_utf8(directory);
  BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(), &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (started != 0) {
    // Both at once: a program that fills one pipe waits for it to be read.
    std::thread error_reader([&] { result.err = drain(err_read); });
    result.out = drain(out_read);
    error_reader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // As a shell on the other systems sees it: the low eight bits.
    result.status = static_cast<int>(code & 0xff);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out_read);
  CloseHandle(err_read);
  return result;
}

std::string cp932(std::string_view utf8) { return cp932_from_wide(wide_from_utf8(utf8)); }
