#include "convert/messages.h"

#include "convert/texts.h"
#include "platform/console.h"

namespace {

// A progress line reaches the console before its conversion reads on: a
// source that is a pipe or a device may keep it waiting, or never end.
// (Held back, in a batch's group, it waits for the group's naming.)
void print_import_progress(std::string_view kind, std::string_view source, std::string_view target) {
  console_text(text(TextId::kProgressOpen));
  console_text(kind);
  console_text(text(TextId::kProgressClose));
  console_name(source);
  console_text(" -> ");
  console_name(target);
  console_text("\n");
  flush_console();
}

void print_backup_line(TextId head, std::string_view target, std::string_view backup) {
  console_text(text(head));
  console_name(target);
  console_text(" -> ");
  console_name(backup);
  console_text(")\n");
}

void print_file_error(TextId head, std::string_view name, TextId tail) {
  console_text(text(head));
  console_name(name);
  console_text(text(tail));
}

}  // namespace

void print_export_progress(std::string_view tag, std::string_view input, std::string_view output) {
  // The tag runs straight into the input name; the closing bracket follows it.
  console_text(text(TextId::kProgressOpen));
  console_text("cht2");
  console_text(tag);
  console_name(input);
  console_text(text(TextId::kProgressClose));
  console_text(" -> ");
  console_name(output);
  console_text("\n");
  flush_console();
}

void print_work_import_progress(std::string_view source, std::string_view target) {
  print_import_progress("wrk2cht", source, target);
}

void print_text_import_progress(std::string_view source, std::string_view target) {
  print_import_progress("txt2cht", source, target);
}

void print_backup_made(std::string_view target, std::string_view backup) {
  print_backup_line(TextId::kBackupMadeHead, target, backup);
}

void print_backup_failed(std::string_view target, std::string_view backup) {
  print_backup_line(TextId::kBackupFailedHead, target, backup);
}

void print_write_error(std::string_view name) {
  print_file_error(TextId::kWriteErrorHead, name, TextId::kWriteErrorTail);
}

void print_read_error(std::string_view name) { print_file_error(TextId::kReadErrorHead, name, TextId::kReadErrorTail); }
