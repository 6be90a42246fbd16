// How a file name is written where the program records it for a person: in
// its console texts and in the work file's source line.  The bytes of the
// system's own names, in code page 932 as the texts around them: on POSIX
// systems the bytes of the name as they are; on Windows, whose names are
// Unicode, the name in code page 932 with '?' for a character it lacks.
#pragma once

#include <string>
#include <string_view>

std::string recorded_name(std::string_view name);
