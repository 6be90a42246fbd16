#include "platform/files/win32_long_path.h"

#include <windows.h>

#include "platform/console/win32_text.h"

namespace {

// Below this a path works with every call, the folder calls included
// (which leave room for an 8.3 name within MAX_PATH).
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

bool has_device_prefix(std::wstring_view path) { return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"); }

std::wstring full_path(const std::wstring& wide) {
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size)
    return wide;
  full.resize(length);
  return full;
}

}  // namespace

std::wstring system_path(std::string_view name) {
  std::wstring wide = wide_from_utf8(name);
  if (has_device_prefix(wide))
    return wide;
  std::wstring full = full_path(wide);
  if (full.size() < kClassicLimit || has_device_prefix(full))
    return full;
  if (full.starts_with(L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
