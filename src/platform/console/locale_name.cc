/*
 * Works on the names alone and never asks the system, so a locale that is not installed is judged
 * like any other.
 */
#include "platform/console/locale_name.h"

#include <algorithm>

std::string_view locale_name_for_characters(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && *name != '\0')
      return name;
  }
  return {};
}

bool locale_name_says_utf8(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos)
    return false;
  std::string_view codeset = name.substr(dot + 1);
  // Without an '@' find gives npos and the whole codeset stays; "UTF8@euro" is cut to "UTF8".
  codeset = codeset.substr(0, codeset.find('@'));
  auto same_letters = [](std::string_view a, std::string_view b) {
    // Folds ASCII letters only, whatever locale is set.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
  };
  return same_letters(codeset, "utf-8") || same_letters(codeset, "utf8");
}
