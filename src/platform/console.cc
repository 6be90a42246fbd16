#include "platform/console.h"

#include <algorithm>
#include <utility>

#include "platform/console_output.h"
#include "platform/cp932.h"
#include "platform/recorded_name.h"

namespace {

bool g_texts_in_utf8 = false;
thread_local std::string* t_held = nullptr;

void write_out(std::string_view bytes) {
  if (t_held != nullptr)
    t_held->append(bytes);
  else
    write_standard_output(bytes);
}

}  // namespace

void prepare_console() { g_texts_in_utf8 = prepare_standard_output() == OutputForm::kUtf8Terminal; }

void console_text(std::string_view utf8) {
  if (g_texts_in_utf8) {
    write_out(utf8);
    return;
  }
  // In slices, on the stack: a text is also printed when memory has run out.
  char encoded[256];
  while (!utf8.empty()) {
    std::size_t slice = std::min(utf8.size(), sizeof encoded);
    // Never cut a character: back up to the start of one.
    while (slice < utf8.size() && slice > 1 && (static_cast<unsigned char>(utf8[slice]) & 0xc0) == 0x80)
      --slice;
    char* end = write_cp932(encoded, utf8.substr(0, slice));
    write_out({encoded, static_cast<std::size_t>(end - encoded)});
    utf8.remove_prefix(slice);
  }
}

void console_name(std::string_view name) {
  if (g_texts_in_utf8)
    write_out(name);
  else
    write_out(recorded_name(name));
}

std::string* hold_console(std::string* held) { return std::exchange(t_held, held); }

void release_console(std::string_view held) { write_out(held); }

void flush_console() {
  if (t_held == nullptr)
    flush_standard_output();
}
