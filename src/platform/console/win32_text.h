// Names between the program, which keeps them in UTF-8, and the Windows
// API, which takes them in UTF-16.  Windows build only.
#pragma once

#include <string>
#include <string_view>

std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view wide);
// Code page 932, with one '?' for each character it cannot hold (never a
// look-alike: é is '?', not e).
std::string cp932_from_wide(std::wstring_view wide);
