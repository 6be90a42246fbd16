// Sending one input name to the conversion its extension calls for.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

enum class Conversion { kNone, kExport, kTextImport, kWorkImport };

// By the first four bytes of the name's extension, upper-cased: ".CHT" is
// exported to its work file and its text list, ".TXT" and ".WRK" imported
// into the stem followed by ".cht".
Conversion conversion_for(std::string_view name);

// The cheat file an import of the name writes: the stem, in the case it
// came in, followed by ".cht".
std::string import_target(std::string_view name);

// Runs the conversion the name calls for.  The conversions open the name as
// given and show it with its extension upper-cased.  True when the kind was
// recognised, whatever the conversion then managed.  Whatever the
// conversion named is durable when it returns.
bool dispatch_file(FileSystem& files, std::string_view name);
