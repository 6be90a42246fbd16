// Text mode: the text forms end their lines with CR LF, and CR LF reads
// back as a line feed.  A lone CR stays as it is; no other byte is special.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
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

// The first line feed among the size bytes at bytes, or nullptr.  Lines are
// short, a dozen bytes: eight at a time in a word beats a call to memchr.
inline const char* find_line_feed(const char* bytes, std::size_t size) {
  if constexpr (std::endian::native != std::endian::little)
    return static_cast<const char*>(std::memchr(bytes, '\n', size));
  constexpr std::uint64_t kOnes = 0x0101010101010101U;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    word ^= kOnes * '\n';
    // The lowest high bit set marks the first zero byte, the line feed.
    std::uint64_t zeros = (word - kOnes) & ~word & (kOnes << 7);
    if (zeros != 0)
      return bytes + at + std::countr_zero(zeros) / 8;
  }
  for (; at < size; ++at) {
    if (bytes[at] == '\n')
      return bytes + at;
  }
  return nullptr;
}

// The same for the common case, a line that lies whole in what was read
// ahead, without a call: the rest goes to read_text_piece.
inline std::string_view next_text_piece(InputFile& file, std::size_t max, TextPieces& pieces) {
  std::span<char> ahead = file.peek_buffered();
  // One byte more than the piece may take: a CR LF pair that ends the piece
  // takes only one place in it.
  if (ahead.size() <= max + 1)
    return read_text_piece(file, max, pieces);
  const char* line_feed = find_line_feed(ahead.data(), max + 1);
  std::size_t take = max;
  std::size_t consumed = max;
  if (line_feed != nullptr) {
    auto at = static_cast<std::size_t>(line_feed - ahead.data());
    bool after_cr = at > 0 && ahead[at - 1] == '\r';
    if (at + 1 - static_cast<std::size_t>(after_cr) <= max) {
      if (after_cr)
        ahead[at - 1] = '\n';
      take = at + 1 - static_cast<std::size_t>(after_cr);
      consumed = at + 1;
    }
  }
  file.consume(consumed);
  pieces.may_hold_zero = file.buffer_may_hold_zero();
  return {ahead.data(), take};
}

// What a reader sees of a piece: its bytes up to the first zero byte, as in
// a zero-terminated buffer.
std::string_view line_as_seen(std::string_view piece);
inline std::string_view line_as_seen(std::string_view piece, const TextPieces& pieces) {
  return pieces.may_hold_zero ? line_as_seen(piece) : piece;
}
