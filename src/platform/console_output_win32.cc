// Standard output on Windows: binary, so that the bytes are exactly those of
// every other build; on a console, the texts go through WriteConsoleW as
// UTF-16, so that they read right whatever the console's code page.

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cstdio>

#include "platform/console_output.h"
#include "platform/win32_text.h"

namespace {

bool g_console = false;

}  // namespace

OutputForm prepare_standard_output() {
  _setmode(_fileno(stdout), _O_BINARY);
  DWORD mode = 0;
  g_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  return OutputForm::kBytes;
}

void write_standard_output(std::string_view bytes) {
  if (!g_console) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return;
  }
  std::wstring wide = wide_from_cp932(bytes);
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void flush_standard_output() { std::fflush(stdout); }
