// How the text forms are stored: every line feed, one inside a name too, as
// CR LF, which their readers read back as line feeds.
#pragma once

#include <string_view>

#include "platform/files/replacing_file.h"

// How a line feed is stored in a text file.
constexpr std::string_view kStoredLineEnd = "\r\n";

// Writes text to the file as stored.
void store_text(ReplacingFile& file, std::string_view text);
