#include "formats/stored_text.h"

#include "formats/text_writing.h"

void store_text(ReplacingFile& file, std::string_view text) {
  // Each slice, even if made of line feeds only, fits the room asked for.
  const std::size_t slice_size = ReplacingFile::writable_limit() / kStoredLineEnd.size();
  while (!text.empty()) {
    std::string_view slice = text.substr(0, slice_size);
    char* out = file.writable(kStoredLineEnd.size() * slice.size());
    if (out == nullptr)
      return;
    file.advance(static_cast<std::size_t>(write_with_line_ends(out, slice, kStoredLineEnd) - out));
    text.remove_prefix(slice.size());
  }
}
