#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "formats/cp932.h"
#include "platform/console_output.h"
#include "platform/recorded_name.h"

namespace {

// Standard output or standard error, with the form its texts take and what
// the calling thread holds back of it.
struct Stream {
  bool texts_in_utf8 = false;
  void (*write)(std::string_view bytes) = nullptr;
  // Set from one thread before any other writes; read after the writes.
  std::atomic<bool> quiet = false;
  std::atomic<bool> written = false;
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
thread_local std::string* t_held_output = nullptr;
thread_local std::string* t_held_warnings = nullptr;

void write_out(Stream& stream, std::string* held, std::string_view bytes) {
  if (held != nullptr) {
    held->append(bytes);
  } else if (!stream.quiet) {
    stream.written = true;
    stream.write(bytes);
  }
}

void write_text(Stream& stream, std::string* held, std::string_view utf8) {
  if (stream.texts_in_utf8) {
    write_out(stream, held, utf8);
    return;
  }
  // In slices, on the stack: a text is also printed when memory has run out.
  char encoded[256];
  while (!utf8.empty()) {
    std::size_t slice = std::min(utf8.size(), sizeof encoded);
    // Never cut a character: back up to the start of one.
    while (slice < utf8.size() && slice > 1 && (static_cast<unsigned char>(utf8[slice]) & 0xc0) == 0x80)
      --slice;
    char* end = chtconv::write_cp932(encoded, utf8.substr(0, slice));
    write_out(stream, held, {encoded, static_cast<std::size_t>(end - encoded)});
    utf8.remove_prefix(slice);
  }
}

void write_name(Stream& stream, std::string* held, std::string_view name) {
  if (stream.texts_in_utf8)
    write_out(stream, held, name);
  else
    write_out(stream, held, recorded_name(name));
}

}  // namespace

void prepare_console() {
  g_language = messages_language();
  g_output.texts_in_utf8 = prepare_standard_output() == OutputForm::kUtf8Terminal;
  g_warnings.texts_in_utf8 = prepare_standard_error() == OutputForm::kUtf8Terminal;
}

Language console_language() { return g_language; }

void quiet_standard_output() { g_output.quiet = true; }

bool warnings_written() { return g_warnings.written; }

void console_text(std::string_view utf8) { write_text(g_output, t_held_output, utf8); }

void console_name(std::string_view name) { write_name(g_output, t_held_output, name); }

std::string* hold_console(std::string* held) { return std::exchange(t_held_output, held); }

void release_console(std::string_view held) { write_out(g_output, t_held_output, held); }

void warning_text(std::string_view utf8) { write_text(g_warnings, t_held_warnings, utf8); }

void warning_name(std::string_view name) { write_name(g_warnings, t_held_warnings, name); }

std::string* hold_warnings(std::string* held) { return std::exchange(t_held_warnings, held); }

void release_warnings(std::string_view held) { write_out(g_warnings, t_held_warnings, held); }

void flush_console() {
  if (t_held_output == nullptr)
    flush_standard_output();
}
