#include "platform/console/help_switch.h"

bool is_system_help_switch(std::string_view argument) { return argument == "/?"; }
