// Text mode: the text forms end their lines with CR LF, and CR LF reads
// back as a line feed.  A lone CR stays as it is; no other byte is special.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/input_file.h"
#include "platform/replacing_file.h"

// How a line feed is stored in a text file.
constexpr std::string_view kStoredLineEnd = "\r\n";

// Writes text, storing every line feed, one inside a name too, as CR LF.
void write_text(ReplacingFile& file, std::string_view text);

// The state of a reader of pieces: the bytes of a piece that spans two
// reads from the disk, and whether the last piece may hold a zero byte.
struct TextPieces {
  std::string spill;
  bool may_hold_zero = false;
};

// Reads the next piece of a line from a file opened in text mode, as a
// line-reading call with a buffer of max + 1 bytes does: up to max bytes,
// ending after the first line feed.  Empty at the end of the file (or when
// the file has failed: ask file.failed()).  The piece stays valid until the
// next read.
std::string_view read_text_piece(InputFile& file, std::size_t max, TextPieces& pieces);

// What a reader sees of a piece: its bytes up to the first zero byte, as in
// a zero-terminated buffer.
std::string_view line_as_seen(std::string_view piece);
inline std::string_view line_as_seen(std::string_view piece, const TextPieces& pieces) {
  return pieces.may_hold_zero ? line_as_seen(piece) : piece;
}
