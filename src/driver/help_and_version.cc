#include "driver/help_and_version.h"

#include "platform/console/help_switch.h"

bool asks_for_help(std::string_view argument) {
  return argument == "--help" || argument == "-h" || is_system_help_switch(argument);
}

bool asks_for_version(std::string_view argument) { return argument == "--version"; }

bool asks_for_check(std::string_view argument) { return argument == "--check"; }
