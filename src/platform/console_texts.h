// Every text the program writes to the console.  They are kept here, as
// the code page 932 (Shift-JIS) bytes the console receives, so that the
// encoding is handled in this one place.
#pragma once

#include <string_view>

void print_banner();
void print_usage();

void print_file_not_found();
void print_classification_error(std::string_view argument);

// tag: "wrk0", "wrk1" or "txt ".
void print_export_progress(std::string_view tag, std::string_view input, std::string_view output);
void print_work_import_progress(std::string_view source, std::string_view target);
void print_text_import_progress(std::string_view source, std::string_view target);

void print_backup_made(std::string_view target);
void print_backup_failed(std::string_view target);

void print_write_error(std::string_view name);
void print_read_error(std::string_view name);
