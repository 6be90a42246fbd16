// Standard output on Windows: the code page 932 bytes of every other build,
// with CR LF line ends, as every Windows console program's text-mode output
// has them in a file or a pipe.  A console shows Unicode: it takes the texts
// in UTF-8, names as they are (Café, not Caf?), and gets them through
// WriteConsoleW as UTF-16, so that they read right whatever its code page.

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cstdio>

#include "platform/console_output.h"
#include "platform/win32_text.h"

namespace {

bool g_console = false;

// Written in binary, so that nothing but the line ends changes.
void write_with_crlf(std::string_view bytes) {
  for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n')) {
    std::fwrite(bytes.data(), 1, lf, stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    bytes.remove_prefix(lf + 1);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

OutputForm prepare_standard_output() {
  _setmode(_fileno(stdout), _O_BINARY);
  DWORD mode = 0;
  g_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  return g_console ? OutputForm::kUtf8Terminal : OutputForm::kBytes;
}

void write_standard_output(std::string_view bytes) {
  if (!g_console) {
    write_with_crlf(bytes);
    return;
  }
  std::wstring wide = wide_from_utf8(bytes);
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void flush_standard_output() { std::fflush(stdout); }
