/*
 * Runs tables of names through both functions, passing the variables' values as arguments, so the
 * tests do not depend on the environment they run in.
 */
#include "platform/console/locale_name.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleName, TheFirstSetAndNonEmptyOfLcAllLcCtypeAndLangDecides) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    std::string_view name;
  };
  // "C" in LC_ALL wins over the UTF-8 names after it, while an empty string is passed over like
  // null.
  const Case cases[] = {
      {"C", "ja_JP.UTF-8", "de_DE.UTF-8", "C"}, {nullptr, "ja_JP.UTF-8", "C", "ja_JP.UTF-8"},
      {"", "", "ja_JP.UTF-8", "ja_JP.UTF-8"},   {"", nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(locale_name_for_characters(c.lc_all, c.lc_ctype, c.lang), c.name) << c.name;
}

TEST(LocaleName, OnlyACodesetPartOfUtf8SaysUtf8) {
  // The whole codeset must match, so "UTF-8x" fails, and "UTF-8" alone fails because no dot comes
  // before it.
  const std::pair<std::string_view, bool> cases[] = {
      {"ja_JP.UTF-8", true}, {"ja_JP.utf8", true},    {"en_US.Utf-8", true},   {"de_DE.UTF8@euro", true},
      {"C.UTF-8", true},     {"ja_JP.eucJP", false},  {"ja_JP.SJIS", false},   {"ja_JP", false},
      {"UTF-8", false},      {"ja_JP.UTF-16", false}, {"ja_JP.UTF-8x", false}, {"ja_JP@UTF-8", false},
      {"", false},           {"ja_JP.", false},
  };
  for (auto [name, utf8] : cases)
    EXPECT_EQ(locale_name_says_utf8(name), utf8) << name;
}

}  // namespace
