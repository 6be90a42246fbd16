// The system's part of ReplacingFile on Windows: a temporary file beside
// the final name, flushed and then moved onto it in one step, ReplaceFileW
// for a file that is there (which keeps its attributes and security),
// MoveFileExW for a new one.  A read-only final name is a failure.  Ctrl+C
// or closing the console removes the temporary file.

#include <windows.h>
#include <array>
#include <atomic>
#include <cerrno>

#include "platform/fault_injection.h"
#include "platform/input_file.h"
#include "platform/path.h"
#include "platform/replacing_file.h"
#include "platform/win32_text.h"

namespace {

HANDLE handle_of(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}  // NOLINT(performance-no-int-to-ptr)

// The wide names of the temporary files being written, for the handler of
// Ctrl+C and of the console's closing, which runs on a thread of its own.
std::array<std::atomic<const wchar_t*>, 4> g_temporary_names{};

BOOL WINAPI remove_temporaries(DWORD /*event*/) {
  for (auto& slot : g_temporary_names) {
    const wchar_t* name = slot.load();
    // The file is open for writing: it goes when the process ends.
    if (name != nullptr)
      DeleteFileW(name);
  }
  return FALSE;
}

void install_interrupt_cleanup() {
  static const bool installed = SetConsoleCtrlHandler(remove_temporaries, TRUE) != 0;
  (void)installed;
}

// Each slot's name is kept beside it; the handler reads only the pointer.
std::array<std::wstring, 4> g_slot_names;

void remember_temporary(const std::string& name) {
  for (std::size_t i = 0; i < g_temporary_names.size(); ++i) {
    if (g_temporary_names[i].load() != nullptr)
      continue;
    g_slot_names[i] = wide_from_utf8(name);
    g_temporary_names[i].store(g_slot_names[i].c_str());
    return;
  }
}

void forget_temporary(const std::string& name) {
  std::wstring wide = wide_from_utf8(name);
  for (std::size_t i = 0; i < g_temporary_names.size(); ++i) {
    if (g_temporary_names[i].load() != nullptr && g_slot_names[i] == wide)
      g_temporary_names[i].store(nullptr);
  }
}

// ReplaceFileW is given whole paths: a bare name is not always taken as one
// in the current directory.
std::wstring full_path(const std::string& name) {
  std::wstring wide = wide_from_utf8(name);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(length);
  return full;
}

std::string temporary_name(const std::string& final_name) {
  static unsigned attempt = 0;
  return final_name.substr(0, directory_length(final_name)) + ".chtconv-" + std::to_string(GetCurrentProcessId()) +
         "-" + std::to_string(attempt++);
}

}  // namespace

bool ReplacingFile::open_temporary(const std::string& final_name, const InputFile* /*model*/) {
  install_interrupt_cleanup();
  final_name_ = final_name;
  anonymous_ = false;
  DWORD attributes = GetFileAttributesW(wide_from_utf8(final_name_).c_str());
  final_exists_ = attributes != INVALID_FILE_ATTRIBUTES;
  if (final_exists_ && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    errno = EACCES;
    return false;
  }
  for (int tries = 0; tries < 1000; ++tries) {
    temp_name_ = temporary_name(final_name_);
    HANDLE file = CreateFileW(wide_from_utf8(temp_name_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      remember_temporary(temp_name_);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  temp_name_.clear();
  errno = EIO;
  return false;
}

bool ReplacingFile::write_to_disk(const char* data, std::size_t size) const {
  while (size > 0) {
    if (file_operation_should_fail())
      return false;
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (WriteFile(handle_of(handle_), data, chunk, &done, nullptr) == 0 || done == 0)
      return false;
    data += done;
    size -= done;
  }
  return true;
}

bool ReplacingFile::copy_by_system(InputFile& /*input*/, bool* copied) const {
  // The copy goes through the buffer.
  *copied = false;
  return true;
}

bool ReplacingFile::seek_to(long long offset) const {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  return SetFilePointerEx(handle_of(handle_), at, nullptr, FILE_BEGIN) != 0;
}

bool ReplacingFile::seek_to_end() const {
  LARGE_INTEGER at{};
  return SetFilePointerEx(handle_of(handle_), at, nullptr, FILE_END) != 0;
}

// Windows writes back on its own; the flush at the end waits for it.
void ReplacingFile::start_writeback() const {}

bool ReplacingFile::close_and_name() {
  HANDLE file = handle_of(handle_);
  bool ok = !file_operation_should_fail() && FlushFileBuffers(file) != 0;
  bool closed = !file_operation_should_fail();
  if (CloseHandle(file) == 0)
    closed = false;
  handle_ = -1;
  ok = ok && closed && !file_operation_should_fail();
  if (ok) {
    std::wstring final_wide = full_path(final_name_);
    std::wstring temp_wide = full_path(temp_name_);
    if (final_exists_)
      ok = ReplaceFileW(final_wide.c_str(), temp_wide.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != 0;
    else
      ok = MoveFileExW(temp_wide.c_str(), final_wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (ok) {
    forget_temporary(temp_name_);
    temp_name_.clear();
  }
  return ok;
}

// A name given with MOVEFILE_WRITE_THROUGH or ReplaceFileW is on the disk
// when the call returns: there is no folder to flush.
bool make_names_durable() { return true; }

bool writes_unnamed_files_in(const std::string& /*directory*/) { return false; }

void ReplacingFile::discard() {
  if (handle_ >= 0) {
    CloseHandle(handle_of(handle_));
    handle_ = -1;
  }
  if (!temp_name_.empty()) {
    DeleteFileW(wide_from_utf8(temp_name_).c_str());
    forget_temporary(temp_name_);
    temp_name_.clear();
  }
}
