// Sending one input name to the conversion its extension calls for.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

// Upper-cases the name's extension in place and, by the extension's first
// four bytes, exports a ".CHT" to its work file and its text list, or
// imports a ".TXT" or a ".WRK" into the stem followed by ".cht".  Returns 1
// when the kind was recognised, whatever the conversion then managed, else 0.
int dispatch_file(FileSystem& files, std::string& name, std::size_t stem_length);
