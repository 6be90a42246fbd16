/*
 * Converts a UTF-8 name to code page 932 by way of wide characters.
 */
#include "platform/console/win32_text.h"
#include "platform/files/recorded_name.h"

std::string recorded_name(std::string_view name) { return cp932_from_wide(wide_from_utf8(name)); }
