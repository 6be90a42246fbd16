// Sending one input name to the conversion its extension calls for.
#pragma once

#include <string_view>

#include "platform/file_system.h"

// By the first four bytes of the name's extension, upper-cased: exports a
// ".CHT" to its work file and its text list, or imports a ".TXT" or a
// ".WRK" into the stem followed by ".cht".  The conversions open the name
// as given and show it with its extension upper-cased.  True when the kind
// was recognised, whatever the conversion then managed.  Whatever the
// conversion named is durable when it returns.
bool dispatch_file(FileSystem& files, std::string_view name);
