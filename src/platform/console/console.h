// The console: every text of the program goes to standard output, but for
// the warnings about a source, which go to standard error.  The program's
// own texts are code page 932 (Shift-JIS) bytes, exactly, for everything
// that reads the output; only a person's terminal gets them in a form it
// can show (on a terminal that speaks UTF-8, or a Windows console, UTF-8),
// each stream's own terminal deciding for it.  File names inside the texts
// are written as the program records them (recorded_name), in code page 932
// with the texts; a terminal that shows UTF-8 gets them as they are.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/message_language.h"

// Readies the console for a run, once, at the start: chooses the language
// and the form of the texts, and lets a reader that goes away no longer end the program
// half way through a conversion (writes to it then simply fail).
void prepare_console();

// The language the run's texts are in: Japanese until prepare_console()
// has asked the user's settings.
Language console_language();

// From here on standard output carries nothing: a run that reports its
// findings alone (a check) ends its console lines here.
void quiet_standard_output();

// One of the program's own texts, given in UTF-8.
void console_text(std::string_view utf8);

// A file name, as the program records names for a person.
void console_name(std::string_view name);

// Puts what was written so far on its way to standard output, so that a
// signal that ends the program cannot drop it.
void flush_console();

// The same for standard error, which carries the warnings alone.  Whatever
// standard output holds in its buffer is written out before them.
void warning_text(std::string_view utf8);
void warning_name(std::string_view name);
