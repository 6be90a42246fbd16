// Files read on Windows: the wide API, names of any length, binary reads.

#include <cerrno>

#include "platform/files/file_system_win32.h"
#include "platform/files/win32_long_path.h"
#include "platform/threads/win32_interrupt.h"

namespace {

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

std::unique_ptr<Win32ReadableFile> Win32ReadableFile::open(const std::string& path) {
  // Without backup semantics a directory cannot be opened: it is no file.
  std::wstring wide = system_path(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    errno = directory ? EISDIR : errno_for(error);
    return nullptr;
  }
  LARGE_INTEGER size{};
  long long known = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) != 0 ? size.QuadPart : -1;
  return std::make_unique<Win32ReadableFile>(file, known);
}

long long Win32ReadableFile::read_some(char* out, std::size_t n) {
  // Reading is a safe point: nothing is half done between two reads.
  stop_if_interrupted();
  DWORD got = 0;
  DWORD asked = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (ReadFile(file_, out, asked, &got, nullptr) == 0)
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return got;
}
