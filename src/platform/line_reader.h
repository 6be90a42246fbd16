// Reading the lines of a text file in pieces of bounded length, as a
// line-reading call with a buffer of kLimit + 1 bytes reads a file opened
// in text mode: CR LF reads as a line feed, a lone CR stays as it is, and no
// other byte is special.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/input_file.h"

// The pieces the readers of the two text forms take, as with buffers of 80
// and of 512 bytes: a reader exists for these two limits.
constexpr std::size_t kWorkFilePieceLimit = 79;
constexpr std::size_t kTextListPieceLimit = 511;

// One piece of a line.
struct LinePiece {
  // The bytes read, ending after the first line feed.
  std::string_view bytes;
  // What a reader of a zero-terminated buffer sees of them: the bytes up to
  // the first zero byte.
  std::string_view seen;
};

template <std::size_t kLimit>
class LineReader {
 public:
  explicit LineReader(InputFile& file) : file_(file) {}

  // The next piece, of at most kLimit bytes.  Its bytes are empty at the
  // end of the file, or when the file has failed (ask the file).  Valid
  // until the next call.
  LinePiece next();

 private:
  LinePiece gather();
  bool take_chunk(bool& may_hold_zero);

  InputFile& file_;
  // The bytes of a piece that spans two reads from the disk.
  std::string spill_;
};
