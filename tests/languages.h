// The languages the end-to-end tests hear the program in, and a text in
// each of them.
#pragma once

#include <string>

#include "test_support.h"

// What a text says in each language, in UTF-8.
struct Said {
  std::string japanese;
  std::string english;
};

// The runs of each case: no setting at all, the C locale that scripts set,
// and an English one (installed or not, its name counts).
struct TestLanguage {
  const char* title;
  LocaleSettings settings;
  bool english;
};
inline const TestLanguage kLanguages[] = {{"unset", {}, false},
                                          {"LC_ALL=C", {{"LC_ALL", "C"}}, false},
                                          {"LANG=en_US.UTF-8", {{"LANG", "en_US.UTF-8"}}, true}};

inline std::string in(const TestLanguage& language, const Said& said) {
  return language.english ? said.english : cp932(said.japanese);
}

inline const Said kUsage{kUsageUtf8,
                         "  Usage: give it a cheat file\n"
                         "    Operation 1: give a .cht -> a .wrk and a .txt are written\n"
                         "    Operation 2: give a .txt -> a .cht is created\n"
                         "    Operation 3: give a .wrk -> a .cht is created\n\n"
                         "  - The version of a cht file (VER0, VER1) is recognised automatically.\n"
                         "  - A cht file converted from a txt or wrk file is in the VER1 form.\n"
                         "  - Files made from a cht get __(1/2) added to the original file name.\n"
                         "  - Nothing asks before a file is overwritten (creating a cht is the one exception).\n"
                         "  - Files that carry more than one extension are not supported.\n"
                         "  - Wildcards are supported as well (an extension is required).\n"
                         "\n"};
