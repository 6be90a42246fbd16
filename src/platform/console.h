// The console: every text of the program goes to standard output as the
// bytes given, and nothing to standard error.
#pragma once

#include <string>
#include <string_view>

// Readies the console for a run: a reader that goes away must not end the
// program half way through a conversion, so writes to a closed pipe simply
// fail from then on.
void prepare_console();

void console_write(std::string_view bytes);

// Sends console output to sink instead of standard output (nullptr: back to
// standard output).  For tests that run conversions inside their process.
void capture_console(std::string* sink);
