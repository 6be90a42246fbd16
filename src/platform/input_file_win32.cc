// The system's part of InputFile on Windows: the wide API, names of any
// length, binary reads.

#include <windows.h>
#include <cerrno>

#include "platform/input_file.h"
#include "platform/win32_interrupt.h"
#include "platform/win32_long_path.h"

namespace {

HANDLE handle_of(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}  // NOLINT(performance-no-int-to-ptr)

int errno_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
  }
}

}  // namespace

bool InputFile::open_handle(const std::string& path) {
  // Without backup semantics a directory cannot be opened: it is no file.
  std::wstring wide = system_path(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    errno = directory ? EISDIR : errno_for(error);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER size{};
  size_ = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) != 0 ? size.QuadPart : -1;
  return true;
}

long long InputFile::read_some(char* out, std::size_t n) const {
  // Reading is a safe point: nothing is half done between two reads.
  stop_if_interrupted();
  DWORD got = 0;
  DWORD asked = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (ReadFile(handle_of(handle_), out, asked, &got, nullptr) == 0)
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return got;
}

void InputFile::close_handle() const { CloseHandle(handle_of(handle_)); }
