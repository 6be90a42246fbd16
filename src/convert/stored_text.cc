#include "convert/stored_text.h"

#include <cstring>

namespace {

// The slice with each line feed written as CR LF; returns the end.
char* store_slice(char* out, std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      std::memcpy(out, kStoredLineEnd.data(), kStoredLineEnd.size());
      out += kStoredLineEnd.size();
    } else {
      *out++ = c;
    }
  }
  return out;
}

}  // namespace

void store_text(ReplacingFile& file, std::string_view text) {
  // Each slice, even if made of line feeds only, fits the room asked for.
  const std::size_t slice_size = ReplacingFile::writable_limit() / kStoredLineEnd.size();
  while (!text.empty()) {
    std::string_view slice = text.substr(0, slice_size);
    char* out = file.writable(kStoredLineEnd.size() * slice.size());
    if (out == nullptr)
      return;
    file.advance(static_cast<std::size_t>(store_slice(out, slice) - out));
    text.remove_prefix(slice.size());
  }
}
