// Files written to replace others on Windows: a temporary file with a
// short name beside the final name, flushed and then moved onto it in one
// step: ReplaceFileW for a file that is there, which keeps its identity
// and security, MoveFileExW for a new one and for a copy, which brings its
// own.  The final file's attributes are set again after the replace (not
// every ReplaceFileW keeps them).  A read-only final name is a failure.
// Ctrl+C or closing the console stops the program at the next safe point
// (win32_interrupt.h), never while a file is being replaced.

#include <aclapi.h>
#include <windows.h>
#include <atomic>
#include <cerrno>

#include <cstdio>

#include "platform/files/file_system_win32.h"
#include "platform/files/path.h"
#include "platform/files/win32_long_path.h"
#include "platform/threads/win32_interrupt.h"

namespace {

// What a replaced file keeps and a copy takes of its original.  The
// archive bit is set in any case: the file's content is new.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Virus scanners and indexers open a file for a moment, without sharing:
// a step that meets them is tried again for about two seconds.
constexpr DWORD kRetryPause = 50;
constexpr int kRetries = 40;

bool held_by_another_program(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

enum class Patience {
  // An interrupt ends the waiting: what failed is then given up.
  kUntilInterrupted,
  // The step must succeed if it can: the new file is the only one left.
  kWhatever,
};

template <typename Step>
bool with_retries(Step step, Patience patience = Patience::kUntilInterrupted) {
  for (int attempt = 0;; ++attempt) {
    if (step())
      return true;
    DWORD error = GetLastError();
    if (!held_by_another_program(error) || attempt == kRetries ||
        (patience == Patience::kUntilInterrupted && interrupt_requested()))
      return false;
    if (patience == Patience::kWhatever)
      Sleep(kRetryPause);
    else
      wait_unless_interrupted(kRetryPause);
    SetLastError(error);
  }
}

DWORD attributes_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(file, &information) != 0 ? information.dwFileAttributes : 0;
}

// Short, so that a temporary name stays within the limits where its final
// name does: ".cv", the process and a count, in hexadecimal.
std::string temporary_name(const std::string& final_name) {
  static std::atomic<unsigned> attempt = 0;
  char tail[32];
  std::snprintf(tail, sizeof tail, ".cv%lx-%x", GetCurrentProcessId(), attempt++);
  return final_name.substr(0, directory_length(final_name)) + tail;
}

// The copy's access list is its original's: the entries set on the file
// itself, and whether it inherits from its folder (the same folder).
void take_security(HANDLE original, HANDLE copy) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(original, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                      : UNPROTECTED_DACL_SECURITY_INFORMATION);
  SetSecurityInfo(copy, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
  LocalFree(descriptor);
}

HANDLE create_temporary(const std::wstring& name, DWORD attributes) {
  HANDLE file = INVALID_HANDLE_VALUE;
  with_retries([&] {
    file = CreateFileW(name.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_DELETE,
                       nullptr, CREATE_NEW, attributes, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  return file;
}

enum class Named { kYes, kNo, kOnlyAsTemporary };

// ReplaceFileW, as its documentation says of each failure: when the new
// file could not take the name, the old one is already gone (or renamed),
// so the new one is moved into place, never deleted.
Named replace_existing(const std::wstring& final_name, const std::wstring& temp_name) {
  bool replaced = with_retries([&] {
    return ReplaceFileW(final_name.c_str(), temp_name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != 0;
  });
  if (replaced)
    return Named::kYes;
  DWORD error = GetLastError();
  if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
    return Named::kNo;
  bool moved = with_retries(
      [&] {
        return MoveFileExW(temp_name.c_str(), final_name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
               0;
      },
      Patience::kWhatever);
  return moved ? Named::kYes : Named::kOnlyAsTemporary;
}

Named move_into_place(const std::wstring& final_name, const std::wstring& temp_name) {
  bool moved = with_retries([&] {
    return MoveFileExW(temp_name.c_str(), final_name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
  return moved ? Named::kYes : Named::kNo;
}

class Win32PendingFile final : public PendingFile {
 public:
  Win32PendingFile() = default;
  ~Win32PendingFile() override { discard(); }
  Win32PendingFile(const Win32PendingFile&) = delete;
  Win32PendingFile& operator=(const Win32PendingFile&) = delete;

  bool open(const std::string& final_name, const Win32ReadableFile* model);
  bool write(const char* data, std::size_t size) override;
  bool copy_rest_of(ReadableFile& /*source*/, bool* copied) override {
    // The copy goes through the buffer.
    *copied = false;
    return true;
  }
  bool seek_to(long long offset) override { return move_to(offset, FILE_BEGIN); }
  bool seek_to_end() override { return move_to(0, FILE_END); }
  // Windows writes back on its own; the flush at the end waits for it.
  void start_writeback() override {}
  bool complete() override { return true; }
  bool flush_data() override { return FlushFileBuffers(file_) != 0; }
  bool give_name() override;

 private:
  bool move_to(long long offset, DWORD from) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    return SetFilePointerEx(file_, at, nullptr, from) != 0;
  }
  void discard();

  std::string final_name_;
  std::string temp_name_;
  // Replaced keeping the old file's identity; false for a new file and
  // for a copy, which brings its own.
  bool final_exists_ = false;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

bool Win32PendingFile::open(const std::string& final_name, const Win32ReadableFile* model) {
  watch_for_interrupts();
  stop_if_interrupted();
  final_name_ = final_name;
  DWORD final_attributes = GetFileAttributesW(system_path(final_name_).c_str());
  bool there = final_attributes != INVALID_FILE_ATTRIBUTES;
  if (there && (final_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    errno = EACCES;
    return false;
  }
  // A copy brings its original's attributes and security, so it is moved
  // onto an older file of its name rather than taking over that file's.
  final_exists_ = there && model == nullptr;
  DWORD source = model != nullptr ? attributes_of(model->handle()) : there ? final_attributes : 0;
  DWORD attributes = (source & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  for (int tries = 0; tries < 1000; ++tries) {
    temp_name_ = temporary_name(final_name_);
    std::wstring wide = system_path(temp_name_);
    {
      // A stop on another thread (a backup's copier, a batch's worker)
      // comes before the name is known or after its file is open and
      // known, never between: a file created after the stop's removals
      // would stay.
      UninterruptedStep creating;
      remember_temporary(wide);
      file_ = create_temporary(wide, attributes);
      if (file_ != INVALID_HANDLE_VALUE)
        hold_temporary_open(wide, file_);
    }
    if (file_ != INVALID_HANDLE_VALUE) {
      if (model != nullptr)
        take_security(model->handle(), file_);
      return true;
    }
    forget_temporary(wide);
    if (GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  temp_name_.clear();
  errno = EIO;
  return false;
}

bool Win32PendingFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    stop_if_interrupted();
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    bool written = with_retries([&] { return WriteFile(file_, data, chunk, &done, nullptr) != 0; });
    if (!written || done == 0)
      return false;
    data += done;
    size -= done;
  }
  stop_if_interrupted();
  return true;
}

bool Win32PendingFile::give_name() {
  DWORD attributes = attributes_of(file_);
  std::wstring temp_wide = system_path(temp_name_);
  bool closed = close_temporary(temp_wide);
  file_ = INVALID_HANDLE_VALUE;
  if (!closed)
    return false;
  stop_if_interrupted();
  std::wstring final_wide = system_path(final_name_);
  Named named = Named::kNo;
  {
    UninterruptedStep replacing;
    named = final_exists_ ? replace_existing(final_wide, temp_wide) : move_into_place(final_wide, temp_wide);
    // Named or not, the new file is no longer ours to remove.
    if (named != Named::kNo)
      forget_temporary(temp_wide);
    if (named == Named::kYes && attributes != 0)
      SetFileAttributesW(final_wide.c_str(), attributes);
  }
  if (named != Named::kNo)
    temp_name_.clear();
  stop_if_interrupted();
  return named == Named::kYes;
}

void Win32PendingFile::discard() {
  if (!temp_name_.empty()) {
    std::wstring wide = system_path(temp_name_);
    close_temporary(wide);
    file_ = INVALID_HANDLE_VALUE;
    DeleteFileW(wide.c_str());
    forget_temporary(wide);
    temp_name_.clear();
  }
}

}  // namespace

std::unique_ptr<PendingFile> create_win32_replacing(const std::string& final_name, const Win32ReadableFile* model) {
  auto file = std::make_unique<Win32PendingFile>();
  if (!file->open(final_name, model))
    return nullptr;
  return file;
}
