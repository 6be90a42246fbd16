// What the driver says: the banner, the usage text, the two fatal errors,
// a pattern whose matches do not fit in memory, and, on Windows, that the
// window waits for a key.
#pragma once

#include <string_view>

void print_banner();
void print_usage();

void print_file_not_found();
void print_classification_error(std::string_view argument);

// A pattern matched more names than memory can hold: nothing was converted.
void print_listing_too_large();

// The console window closes when the program ends (Windows, started from
// Explorer): it waits for a key first.
void print_press_any_key();
