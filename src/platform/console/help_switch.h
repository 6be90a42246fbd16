// The switch by which a system's own programs are asked for help, beside
// the "--help" every build takes.
#pragma once

#include <string_view>

// On Windows "/?"; POSIX systems have no switch of their own.
bool is_system_help_switch(std::string_view argument);
