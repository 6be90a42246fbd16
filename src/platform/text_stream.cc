#include "platform/text_stream.h"

#include <cstring>

void write_text(ReplacingFile& file, std::string_view text) {
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    if (found == nullptr) {
      file.write(text);
      return;
    }
    std::size_t line_length = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    file.write(text.substr(0, line_length));
    file.write("\r\n");
    text.remove_prefix(line_length + 1);
  }
}

std::size_t read_text_piece(InputFile& file, char* out, std::size_t max) {
  std::size_t stored = 0;
  while (stored < max) {
    int c = file.get();
    if (c < 0)
      break;
    if (c == '\r' && file.peek() == '\n')
      c = file.get();
    out[stored++] = static_cast<char>(c);
    if (c == '\n')
      break;
  }
  return stored;
}

std::string_view line_as_seen(std::string_view piece) {
  std::size_t zero = piece.find('\0');
  return zero == std::string_view::npos ? piece : piece.substr(0, zero);
}
