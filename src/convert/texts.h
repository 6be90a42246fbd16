// Every text the program says, in each language it speaks: the table that
// the console's lines, the usage text, the warnings and the notes are all
// rendered from.  A text that a name runs into is two texts, the one before
// the name and the one after it; a number likewise.
#pragma once

#include <optional>
#include <string_view>

#include <chtconv/text_form.h>

#include "platform/message_language.h"

enum class TextId {
  kUsage,
  kFileNotFound,
  kClassificationErrorHead,
  kClassificationErrorTail,
  kListingTooLarge,
  kPressAnyKey,
  kProgressOpen,
  kProgressClose,
  kBackupMadeHead,
  kBackupFailedHead,
  kWriteErrorHead,
  kWriteErrorTail,
  kReadErrorHead,
  kReadErrorTail,
  kLeftOutHead,
  kLeftOutTail,
  // The notes: what did not happen, said of a name.
  kNotACheatFile,
  kUnknownVersion,
  kFewerRecordsHead,
  kFewerRecordsMiddle,
  kFewerRecordsTail,
  kNoMatch,
  kFolder,
  kCount,
};

// The text, in UTF-8.
std::string_view text_in(Language language, TextId id);
// The same in the run's language.
std::string_view text(TextId id);

// What a warning about a finding says, in UTF-8; nothing for a kind the
// program has no text for.
std::optional<std::string_view> finding_text_in(Language language, chtconv::FindingKind kind);
