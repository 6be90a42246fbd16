// The two requests that the one argument can make instead of naming files:
// help and version.  No file of these names can be converted anyway: none
// has an extension.
#pragma once

#include <string_view>

// "--help" or "-h", and the system's own way of asking (on Windows "/?"):
// the banner and the usage text.
bool asks_for_help(std::string_view argument);

// "--version": the banner alone.
bool asks_for_version(std::string_view argument);

// "--check", followed by the name or pattern to check: converted on a file
// system that writes nothing, saying only what is found.
bool asks_for_check(std::string_view argument);
