// What a locale's name says of its character set, for a locale the system
// cannot load (LANG=ja_JP.UTF-8 where that locale is not installed): the
// terminal still shows what the name says.
#pragma once

#include <string_view>

// The name that sets the character type: LC_ALL, LC_CTYPE or LANG, the
// first that is set and not empty (null for one not set); empty if none is.
std::string_view locale_name_for_characters(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the codeset part of a name (language_TERRITORY.codeset@modifier)
// is UTF-8, written "UTF-8" or "utf8" in any case.
bool locale_name_says_utf8(std::string_view name);
