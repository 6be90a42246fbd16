#include "platform/text_stream.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Copies text to out with every LF stored as CR LF; returns the bytes stored.
std::size_t store_with_crlf(std::string_view text, char* out) {
  char* start = out;
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    std::size_t run =
        found == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::memcpy(out, text.data(), run);
    out += run;
    if (found == nullptr)
      break;
    *out++ = '\r';
    *out++ = '\n';
    text.remove_prefix(run + 1);
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace

void write_text(ReplacingFile& file, std::string_view text) {
  // Each slice, even if made of line feeds only, fits the room asked for.
  const std::size_t slice_size = ReplacingFile::writable_limit() / 2;
  while (!text.empty()) {
    std::string_view slice = text.substr(0, slice_size);
    char* out = file.writable(2 * slice.size());
    if (out == nullptr)
      return;
    file.advance(store_with_crlf(slice, out));
    text.remove_prefix(slice.size());
  }
}

std::string_view read_text_piece(InputFile& file, std::size_t max, TextPieces& pieces) {
  std::string& spill = pieces.spill;
  spill.clear();
  pieces.may_hold_zero = false;
  while (spill.size() < max) {
    std::span<char> ahead = file.buffered();
    if (ahead.empty())
      break;
    pieces.may_hold_zero = pieces.may_hold_zero || file.buffer_may_hold_zero();
    std::size_t room = max - spill.size();
    // One byte more than there is room for: a CR LF pair that ends the piece
    // takes only one place in it.
    std::size_t window = std::min(ahead.size(), room + 1);
    auto* line_feed = static_cast<char*>(std::memchr(ahead.data(), '\n', window));
    std::size_t take = std::min(ahead.size(), room);
    std::size_t consumed = take;
    if (line_feed != nullptr) {
      std::size_t at = static_cast<std::size_t>(line_feed - ahead.data());
      bool after_cr = at > 0 && ahead[at - 1] == '\r';
      if (at + 1 - after_cr <= room) {
        if (after_cr)
          ahead[at - 1] = '\n';
        take = at + 1 - after_cr;
        consumed = at + 1;
      } else {
        line_feed = nullptr;
      }
    }
    file.consume(consumed);
    std::string_view piece(ahead.data(), take);
    // The common case: the whole piece lies in what was read ahead.
    if (spill.empty() && (line_feed != nullptr || take == room))
      return piece;
    spill.append(piece);
    if (line_feed != nullptr)
      break;
  }
  return spill;
}

std::string_view line_as_seen(std::string_view piece) {
  const void* zero = std::memchr(piece.data(), '\0', piece.size());
  return zero == nullptr ? piece
                         : piece.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - piece.data()));
}
