/*
 * The environment alone decides here; with no locale named, the texts are Japanese.
 */
#include <cstdlib>

#include "platform/console/message_language.h"

Language messages_language() {
  return language_named(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))
      .value_or(Language::kJapanese);
}
