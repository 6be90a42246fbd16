#include "platform/console/win32_text.h"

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
  // Best fit would show Café as Cafe: a name the code page cannot hold is
  // shown with '?' instead, so that nobody takes it for another file.
  DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = code_page == CP_UTF8 ? nullptr : "?";
  int size =
      WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, fallback, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, fallback,
                      nullptr);
  return bytes;
}

bool is_surrogate(wchar_t c) { return c >= 0xd800 && c <= 0xdfff; }

// Code page 932 holds no character beyond the basic plane; the conversion
// would give one '?' for each half of a pair, where a person sees one.
std::wstring one_unit_per_character(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (!is_surrogate(wide[i])) {
      out += wide[i];
      continue;
    }
    out += L'?';
    bool pair = wide[i] <= 0xdbff && i + 1 < wide.size() && wide[i + 1] >= 0xdc00 && wide[i + 1] <= 0xdfff;
    if (pair)
      ++i;
  }
  return out;
}

}  // namespace

std::wstring wide_from_utf8(std::string_view utf8) { return wide_from(CP_UTF8, utf8); }

std::string utf8_from_wide(std::wstring_view wide) { return bytes_from(CP_UTF8, wide); }

std::string cp932_from_wide(std::wstring_view wide) { return bytes_from(kCodePage932, one_unit_per_character(wide)); }
