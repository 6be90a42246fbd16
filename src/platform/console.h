// The console: every text of the program goes to standard output as the
// bytes given, and nothing to standard error.
#pragma once

#include <string>
#include <string_view>

void console_write(std::string_view bytes);

// Sends console output to sink instead of standard output (nullptr: back to
// standard output).  For tests that run conversions inside their process.
void capture_console(std::string* sink);
