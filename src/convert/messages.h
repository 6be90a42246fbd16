// What the conversions say: a progress line for every file they write, a
// line for every backup, and a line for every file that cannot be read or
// written.
#pragma once

#include <string_view>

// tag: "wrk0", "wrk1" or "txt ".
void print_export_progress(std::string_view tag, std::string_view input, std::string_view output);
void print_work_import_progress(std::string_view source, std::string_view target);
void print_text_import_progress(std::string_view source, std::string_view target);

void print_backup_made(std::string_view target, std::string_view backup);
void print_backup_failed(std::string_view target, std::string_view backup);

void print_write_error(std::string_view name);
void print_read_error(std::string_view name);
