// Standard output and standard error on Windows: the code page 932 bytes
// of every other build, with CR LF line ends, as every Windows console
// program's text-mode output has them in a file or a pipe.  A console shows
// Unicode: it takes the texts in UTF-8, names as they are (Café, not Caf?),
// and gets them through WriteConsoleW as UTF-16, so that they read right
// whatever its code page.

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cstdio>
#include <string>

#include "platform/console/console_output.h"
#include "platform/console/win32_text.h"

namespace {

struct Stream {
  std::FILE* file;
  DWORD handle;
  bool console = false;
};

Stream g_output{stdout, STD_OUTPUT_HANDLE};
Stream g_error{stderr, STD_ERROR_HANDLE};

OutputForm prepare(Stream& stream) {
  _setmode(_fileno(stream.file), _O_BINARY);
  DWORD mode = 0;
  stream.console = GetConsoleMode(GetStdHandle(stream.handle), &mode) != 0;
  return stream.console ? OutputForm::kUtf8Terminal : OutputForm::kBytes;
}

// Written in binary, so that nothing but the line ends changes.
void write_with_crlf(std::string_view bytes, std::FILE* file) {
  for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n')) {
    std::fwrite(bytes.data(), 1, lf, file);
    std::fwrite("\r\n", 1, 2, file);
    bytes.remove_prefix(lf + 1);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
}

void write(const Stream& stream, std::string_view bytes) {
  if (!stream.console) {
    write_with_crlf(bytes, stream.file);
    return;
  }
  std::wstring wide = wide_from_utf8(bytes);
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(stream.handle), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

OutputForm prepare_standard_output() { return prepare(g_output); }

void write_standard_output(std::string_view bytes) { write(g_output, bytes); }

void flush_standard_output() { std::fflush(stdout); }

OutputForm prepare_standard_error() { return prepare(g_error); }

void write_standard_error(std::string_view bytes) {
  write(g_error, bytes);
  std::fflush(stderr);
}
