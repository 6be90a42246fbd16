#include <windows.h>

#include <cstdlib>

#include "platform/console/message_language.h"

Language messages_language() {
  // The variables are ASCII names of locales: their narrow form is exact.
  if (std::optional<Language> named = language_named(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                                     std::getenv("LC_MESSAGES"), std::getenv("LANG")))
    return *named;
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH ? Language::kEnglish : Language::kJapanese;
}
