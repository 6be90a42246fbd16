// Every text the program says, in each language it speaks: the table that
// the console's lines, the usage text and the notes are rendered from.  The
// warnings' sentences are the formats library's (chtconv/finding_text.h),
// which other programs show too.  A text that a name runs into is two texts, the one before
// the name and the one after it; a number likewise.
#pragma once

#include <string_view>

#include "platform/console/message_language.h"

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
  // The notes: what did not happen, said of a name.
  kShorterThanHeader,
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
