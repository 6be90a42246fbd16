// The Windows file system, and the pieces it is made of.  Windows build only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/files/file_system.h"

class Win32ReadableFile final : public ReadableFile {
 public:
  // nullptr, errno set, when the file cannot be opened or is a directory.
  static std::unique_ptr<Win32ReadableFile> open(const std::string& path);
  Win32ReadableFile(HANDLE file, long long size) : file_(file), size_(size) {}
  ~Win32ReadableFile() override { CloseHandle(file_); }
  Win32ReadableFile(const Win32ReadableFile&) = delete;
  Win32ReadableFile& operator=(const Win32ReadableFile&) = delete;

  long long read_some(char* out, std::size_t n) override;
  long long regular_file_size() const override { return size_; }
  HANDLE handle() const { return file_; }

 private:
  HANDLE file_;
  long long size_;
};

// A PendingFile for final_name; model is the original of a copy, or null.
std::unique_ptr<PendingFile> create_win32_replacing(const std::string& final_name, const Win32ReadableFile* model);

bool read_win32_directory(const std::string& directory, const std::function<void(std::string_view)>& take);
