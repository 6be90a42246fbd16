#include "platform/console/console.h"

#include <atomic>

#include "platform/console/console_output.h"
#include "platform/console/cp932_slices.h"
#include "platform/files/recorded_name.h"

namespace {

// Standard output or standard error, with the form its texts take.
struct Stream {
  bool texts_in_utf8 = false;
  void (*write)(std::string_view bytes) = nullptr;
  // Set from one thread before any other writes; read after the writes.
  std::atomic<bool> quiet = false;
};

// Standard output's lines said so far come first, so that a terminal or a
// file that has both streams shows each warning after them.
void write_warnings_out(std::string_view bytes) {
  flush_standard_output();
  write_standard_error(bytes);
}

Language g_language = Language::kJapanese;
Stream g_output{false, write_standard_output};
Stream g_warnings{false, write_warnings_out};

void write_out(Stream& stream, std::string_view bytes) {
  if (!stream.quiet)
    stream.write(bytes);
}

void write_text(Stream& stream, std::string_view utf8) {
  if (stream.texts_in_utf8) {
    write_out(stream, utf8);
    return;
  }
  write_in_cp932_slices(utf8, [&stream](std::string_view bytes) { write_out(stream, bytes); });
}

void write_name(Stream& stream, std::string_view name) {
  if (stream.texts_in_utf8)
    write_out(stream, name);
  else
    write_out(stream, recorded_name(name));
}

}  // namespace

void prepare_console() {
  g_language = messages_language();
  g_output.texts_in_utf8 = prepare_standard_output() == OutputForm::kUtf8Terminal;
  g_warnings.texts_in_utf8 = prepare_standard_error() == OutputForm::kUtf8Terminal;
}

Language console_language() { return g_language; }

void quiet_standard_output() { g_output.quiet = true; }

void console_text(std::string_view utf8) { write_text(g_output, utf8); }

void console_name(std::string_view name) { write_name(g_output, name); }

void warning_text(std::string_view utf8) { write_text(g_warnings, utf8); }

void warning_name(std::string_view name) { write_name(g_warnings, name); }

void flush_console() { flush_standard_output(); }
