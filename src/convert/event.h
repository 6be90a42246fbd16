// What a conversion did, reported as it happens: its progress lines, its
// backup, what could not be read or written, and the warnings and notes
// about its source; and the run's own lines around the conversions.  A conversion only reports; where the events go
// (the console, a batch that holds them until its names are given, a test) is its caller's choice, and how they read is
// event_rendering's.
#pragma once

#include <cstdint>
#include <string_view>

#include <chtconv/text_form.h>

#include "convert/texts.h"

enum class EventKind {
  // name: the source as shown; other: the output or the target.
  kExportProgress,
  kWorkImportProgress,
  kTextImportProgress,
  // name: the target; other: its backup.
  kBackupMade,
  kBackupFailed,
  // name: the file.
  kWriteError,
  kReadError,
  // The warnings, on standard error.  name: the source as opened; line;
  // finding.  For the findings left out, count: how many, line: the first's.
  kWarning,
  kWarningsLeftOut,
  // The notes: what did not happen, of a whole name.  note: its text.
  kNote,
  // A cheat file whose header counts more records than it holds: count of
  // counted, held of them.
  kFewerRecords,
  // The run's own lines, of no conversion: what the program is, how it is
  // used, a name that cannot be converted (name: the one given), a
  // pattern that matches more than memory holds, and, on Windows, that the
  // window waits for a key.
  kBanner,
  kUsage,
  kFileNotFound,
  kNoExtension,
  kListingTooLarge,
  kPressAnyKey,
};

// The names are views of the reporter's own, valid for the call that
// reports them: a sink that keeps an event copies them.
struct Event {
  EventKind kind = EventKind::kNote;
  std::string_view name;
  std::string_view other;
  // An export's progress tag: "wrk0", "wrk1" or "txt ".
  std::string_view tag;
  std::uint64_t line = 0;
  std::uint64_t held = 0;
  std::uint64_t count = 0;
  chtconv::FindingKind finding = chtconv::FindingKind::kNoNumber;
  TextId note = TextId::kNoMatch;
};

// Where a conversion reports its events.  Called from the thread the
// conversion runs on; one conversion at a time reports to a sink.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void report(const Event& event) = 0;
  // Puts what was reported so far on its way to whoever reads it: a
  // conversion asks so before it reads a source that may keep it waiting
  // (a pipe, a device).  A sink that holds its events does nothing.
  virtual void flush() {}
};

Event export_progress(std::string_view tag, std::string_view source, std::string_view output);
Event work_import_progress(std::string_view source, std::string_view target);
Event text_import_progress(std::string_view source, std::string_view target);
Event backup_made(std::string_view target, std::string_view backup);
Event backup_failed(std::string_view target, std::string_view backup);
Event write_error(std::string_view name);
Event read_error(std::string_view name);
Event warning(std::string_view source, const chtconv::Finding& finding);
Event warnings_left_out(std::string_view source, std::uint64_t first_line, std::uint64_t count);
Event note(std::string_view name, TextId text);
Event fewer_records(std::string_view name, std::uint64_t held, std::uint64_t counted);
// One of the run's own lines; name: the name given, for kNoExtension.
Event run_line(EventKind kind, std::string_view name = {});

// Whether the event is said on standard error: the warnings and the notes.
bool is_finding(EventKind kind);
