#include "platform/win32_text.h"

#include <windows.h>

namespace {

constexpr UINT kCodePage932 = 932;

std::wstring wide_from(UINT code_page, std::string_view bytes) {
  if (bytes.empty())
    return {};
  int size = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

std::string bytes_from(UINT code_page, std::wstring_view wide) {
  if (wide.empty())
    return {};
  const char* fallback = code_page == CP_UTF8 ? nullptr : "?";
  int size =
      WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, fallback, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, fallback, nullptr);
  return bytes;
}

}  // namespace

std::wstring wide_from_utf8(std::string_view utf8) { return wide_from(CP_UTF8, utf8); }

std::string utf8_from_wide(std::wstring_view wide) { return bytes_from(CP_UTF8, wide); }

std::string cp932_from_wide(std::wstring_view wide) { return bytes_from(kCodePage932, wide); }

std::wstring wide_from_cp932(std::string_view bytes) { return wide_from(kCodePage932, bytes); }
