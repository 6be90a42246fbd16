#include "convert/event.h"

namespace {

Event named(EventKind kind, std::string_view name, std::string_view other = {}) {
  Event event;
  event.kind = kind;
  event.name = name;
  event.other = other;
  return event;
}

}  // namespace

Event export_progress(std::string_view tag, std::string_view source, std::string_view output) {
  Event event = named(EventKind::kExportProgress, source, output);
  event.tag = tag;
  return event;
}

Event work_import_progress(std::string_view source, std::string_view target) {
  return named(EventKind::kWorkImportProgress, source, target);
}

Event text_import_progress(std::string_view source, std::string_view target) {
  return named(EventKind::kTextImportProgress, source, target);
}

Event backup_made(std::string_view target, std::string_view backup) {
  return named(EventKind::kBackupMade, target, backup);
}

Event backup_failed(std::string_view target, std::string_view backup) {
  return named(EventKind::kBackupFailed, target, backup);
}

Event write_error(std::string_view name) { return named(EventKind::kWriteError, name); }

Event read_error(std::string_view name) { return named(EventKind::kReadError, name); }

Event warning(std::string_view source, const chtconv::Finding& finding) {
  Event event = named(EventKind::kWarning, source);
  event.line = finding.line;
  event.finding = finding.kind;
  return event;
}

Event warnings_left_out(std::string_view source, std::uint64_t first_line, std::uint64_t count) {
  Event event = named(EventKind::kWarningsLeftOut, source);
  event.line = first_line;
  event.count = count;
  return event;
}

Event note(std::string_view name, TextId text) {
  Event event = named(EventKind::kNote, name);
  event.note = text;
  return event;
}

Event fewer_records(std::string_view name, std::uint64_t held, std::uint64_t counted) {
  Event event = named(EventKind::kFewerRecords, name);
  event.held = held;
  event.count = counted;
  return event;
}

Event run_line(EventKind kind, std::string_view name) { return named(kind, name); }

bool is_finding(EventKind kind) {
  return kind == EventKind::kWarning || kind == EventKind::kWarningsLeftOut || kind == EventKind::kNote ||
         kind == EventKind::kFewerRecords;
}
