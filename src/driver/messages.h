// What the driver says: the banner, the usage text and the two fatal
// errors.
#pragma once

#include <string_view>

void print_banner();
void print_usage();

void print_file_not_found();
void print_classification_error(std::string_view argument);
