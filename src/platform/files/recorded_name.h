// How a file name is written where the program records it for a person: in
// its console texts (but for a terminal that shows UTF-8) and in the work
// file's source line.  In code page 932 as the texts around them, with
// '?' for a character it lacks, as Windows converts names: on POSIX
// systems a name that is well-formed UTF-8 is converted and any other name
// passes as its bytes; on Windows, whose names are Unicode, every name is
// converted.
#pragma once

#include <string>
#include <string_view>

std::string recorded_name(std::string_view name);
