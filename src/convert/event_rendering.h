// How each event reads: the one place that turns what a conversion did
// into the console's lines, in the language the run speaks.  The progress
// lines, the backup's and the file errors go to standard output; the
// warnings ("NAME:LINE: TEXT") and the notes ("NAME: TEXT") to standard
// error (is_finding).
#pragma once

#include <string_view>

#include "convert/event.h"
#include "platform/console/message_language.h"

// Where a rendering goes, piece by piece: the program's own texts, and the
// file names inside them, which a console writes as it records names.
class TextOut {
 public:
  virtual ~TextOut() = default;
  // In UTF-8.
  virtual void text(std::string_view utf8) = 0;
  virtual void name(std::string_view name) = 0;
};

// Renders the event's line, its line end included.  Takes no memory, so
// that a conversion out of memory still says what became of it; only the
// line that stands for warnings left out needs a little, and without it
// goes unsaid, as a warning changes nothing of the conversion.
void render_event(const Event& event, Language language, TextOut& out);
