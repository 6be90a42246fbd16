#include "platform/console/message_language.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageLanguage, ChosenAsGettextChoosesTheLanguageOfMessages) {
  constexpr std::optional<Language> kNone;
  constexpr std::optional<Language> kEn = Language::kEnglish;
  constexpr std::optional<Language> kJa = Language::kJapanese;
  struct Case {
    const char* language = nullptr;
    const char* lc_all = nullptr;
    const char* lc_messages = nullptr;
    const char* lang = nullptr;
    std::optional<Language> chosen;
  };
  const Case cases[] = {
      // No locale named: the system decides, LANGUAGE or not.
      {nullptr, nullptr, nullptr, nullptr, kNone},
      {"en", "", "", "", kNone},
      // The first locale set and not empty: LC_ALL, LC_MESSAGES, LANG.
      {nullptr, nullptr, nullptr, "en_US.UTF-8", kEn},
      {nullptr, "en_GB", nullptr, "ja_JP.UTF-8", kEn},
      {nullptr, "", "ja_JP.UTF-8", "en_US.UTF-8", kJa},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kJa},
      {nullptr, nullptr, "en_US.ISO-8859-1", "C", kEn},
      {nullptr, nullptr, nullptr, "en", kEn},
      {nullptr, nullptr, nullptr, "en@quot", kEn},
      // C and POSIX keep the program's own texts, and LANGUAGE counts not.
      {nullptr, "C", nullptr, "en_US.UTF-8", kJa},
      {"en", "C", nullptr, nullptr, kJa},
      {"en_US", nullptr, nullptr, "POSIX", kJa},
      {"en", nullptr, nullptr, "C.UTF-8", kJa},
      // Every other language keeps them too.
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", kJa},
      {nullptr, nullptr, nullptr, "eng", kJa},
      {nullptr, nullptr, nullptr, "EN_us", kJa},
      // LANGUAGE first, its entries in turn, those without texts passed over.
      {"en", nullptr, nullptr, "ja_JP.UTF-8", kEn},
      {"ja", nullptr, nullptr, "en_US.UTF-8", kJa},
      {"fr:en_GB:ja", nullptr, nullptr, "de_DE.UTF-8", kEn},
      {"fr:ja:en", nullptr, nullptr, "en_US.UTF-8", kJa},
      {"fr:de", nullptr, nullptr, "en_US.UTF-8", kJa},
      {"", nullptr, nullptr, "en_US.UTF-8", kEn},
      {"::en", nullptr, nullptr, "de_DE", kEn},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_named(c.language, c.lc_all, c.lc_messages, c.lang), c.chosen)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
