// The language of the program's texts: Japanese, the program's own, or
// English where the user's settings ask for it, chosen as gettext chooses
// the language of messages.  C, POSIX, no setting at all and every language
// the program has no texts for keep the Japanese texts, byte for byte.
#pragma once

#include <optional>

#include <chtconv/finding_text.h>

// The formats library's languages: its finding sentences are the program's.
using chtconv::Language;

// The choice that the environment's names make: LANGUAGE, a list of
// languages separated by ':', tried in turn, then the locale that LC_ALL,
// LC_MESSAGES or LANG names (the first set and not empty).  LANGUAGE counts
// only where that locale is not C or POSIX, as gettext has it; a locale
// counts by its name, installed or not.  Nothing when no locale is named
// (the system's own setting then decides).  Null for a variable not set.
std::optional<Language> language_named(const char* language, const char* lc_all, const char* lc_messages,
                                       const char* lang);

// The language of this run's texts: the environment's choice, else the
// system's (on Windows the user's language of its interface; elsewhere
// none, which is the C locale).
Language messages_language();
