#include "platform/console/message_language.h"

#include <string_view>

namespace {

// The language part of a locale's or of a LANGUAGE entry's name:
// language_TERRITORY.codeset@modifier.
std::string_view language_part(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }

// The language of texts a name asks for, when the program has its texts.
std::optional<Language> language_of(std::string_view name) {
  std::string_view part = language_part(name);
  if (part == "en")
    return Language::kEnglish;
  if (part == "ja")
    return Language::kJapanese;
  return std::nullopt;
}

bool is_c_locale(std::string_view name) {
  std::string_view part = language_part(name);
  return part == "C" || part == "POSIX";
}

// The first entry of the list whose language the program has texts for.
std::optional<Language> first_known(std::string_view list) {
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    if (std::optional<Language> known = language_of(list.substr(0, colon)))
      return known;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Language> language_named(const char* language, const char* lc_all, const char* lc_messages,
                                       const char* lang) {
  std::string_view locale;
  for (const char* name : {lc_all, lc_messages, lang}) {
    if (name != nullptr && *name != '\0') {
      locale = name;
      break;
    }
  }
  if (locale.empty())
    return std::nullopt;
  if (is_c_locale(locale))
    return Language::kJapanese;
  // A list given stands in for the locale's language: where none of its
  // languages has texts, the program's own are left.
  std::string_view list = language != nullptr && *language != '\0' ? language : locale;
  return first_known(list).value_or(Language::kJapanese);
}
