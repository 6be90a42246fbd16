#include "convert/event_rendering.h"

#include <array>
#include <charconv>
#include <new>
#include <string>

#include <chtconv/finding_text.h>

namespace {

// The same in every language.
constexpr std::string_view kBanner = "Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n";

void number(TextOut& out, std::uint64_t value) {
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.text({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

// The tag runs straight into the input name; the closing bracket follows it.
void export_progress_line(const Event& event, Language language, TextOut& out) {
  out.text(text_in(language, TextId::kProgressOpen));
  out.text("cht2");
  out.text(event.tag);
  out.name(event.name);
  out.text(text_in(language, TextId::kProgressClose));
  out.text(" -> ");
  out.name(event.other);
  out.text("\n");
}

void import_progress_line(std::string_view kind, const Event& event, Language language, TextOut& out) {
  out.text(text_in(language, TextId::kProgressOpen));
  out.text(kind);
  out.text(text_in(language, TextId::kProgressClose));
  out.name(event.name);
  out.text(" -> ");
  out.name(event.other);
  out.text("\n");
}

void backup_line(TextId head, const Event& event, Language language, TextOut& out) {
  out.text(text_in(language, head));
  out.name(event.name);
  out.text(" -> ");
  out.name(event.other);
  out.text(")\n");
}

void file_error_line(TextId head, TextId tail, const Event& event, Language language, TextOut& out) {
  out.text(text_in(language, head));
  out.name(event.name);
  out.text(text_in(language, tail));
}

// "NAME:LINE: " of a warning.
void warning_head(const Event& event, TextOut& out) {
  out.name(event.name);
  out.text(":");
  number(out, event.line);
  out.text(": ");
}

// "NAME: " of a note.
void note_head(const Event& event, TextOut& out) {
  out.name(event.name);
  out.text(": ");
}

void left_out_line(const Event& event, Language language, TextOut& out) {
  std::string sentence;
  try {
    sentence = chtconv::left_out_sentence(event.count, language);
  } catch (const std::bad_alloc&) {
    // The warnings change nothing of the conversion: without memory for
    // this one, it goes unsaid.
    return;
  }
  warning_head(event, out);
  out.text(sentence);
  out.text("\n");
}

void fewer_records_line(const Event& event, Language language, TextOut& out) {
  note_head(event, out);
  out.text(text_in(language, TextId::kFewerRecordsHead));
  number(out, event.held);
  out.text(text_in(language, TextId::kFewerRecordsMiddle));
  number(out, event.count);
  out.text(text_in(language, TextId::kFewerRecordsTail));
  out.text("\n");
}

}  // namespace

void render_event(const Event& event, Language language, TextOut& out) {
  switch (event.kind) {
    case EventKind::kExportProgress: export_progress_line(event, language, out); return;
    case EventKind::kWorkImportProgress: import_progress_line("wrk2cht", event, language, out); return;
    case EventKind::kTextImportProgress: import_progress_line("txt2cht", event, language, out); return;
    case EventKind::kBackupMade: backup_line(TextId::kBackupMadeHead, event, language, out); return;
    case EventKind::kBackupFailed: backup_line(TextId::kBackupFailedHead, event, language, out); return;
    case EventKind::kWriteError:
      file_error_line(TextId::kWriteErrorHead, TextId::kWriteErrorTail, event, language, out);
      return;
    case EventKind::kReadError:
      file_error_line(TextId::kReadErrorHead, TextId::kReadErrorTail, event, language, out);
      return;
    case EventKind::kWarning:
      warning_head(event, out);
      out.text(chtconv::finding_sentence(event.finding, language));
      out.text("\n");
      return;
    case EventKind::kWarningsLeftOut: left_out_line(event, language, out); return;
    case EventKind::kNote:
      note_head(event, out);
      out.text(text_in(language, event.note));
      out.text("\n");
      return;
    case EventKind::kFewerRecords: fewer_records_line(event, language, out); return;
    case EventKind::kBanner: out.text(kBanner); return;
    case EventKind::kUsage: out.text(text_in(language, TextId::kUsage)); return;
    case EventKind::kFileNotFound: out.text(text_in(language, TextId::kFileNotFound)); return;
    case EventKind::kNoExtension:
      file_error_line(TextId::kClassificationErrorHead, TextId::kClassificationErrorTail, event, language, out);
      return;
    case EventKind::kListingTooLarge: out.text(text_in(language, TextId::kListingTooLarge)); return;
    case EventKind::kPressAnyKey: out.text(text_in(language, TextId::kPressAnyKey)); return;
  }
}
