#include "platform/recorded_name.h"

std::string recorded_name(std::string_view name) { return std::string(name); }
