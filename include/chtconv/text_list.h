// The text list: one line per cheat, "ADDRESS-BYTES-VALUE-NAME", with the
// address and the value in lower-case hexadecimal (the address in at least
// four digits, the value in at least two per width code) and the width of
// the value as a byte count (1 to 4).  No header, no trailer; a person may
// add comment lines (beginning with '#' or ';') and empty lines.
//
// The reader takes every other line as a record, whatever it holds: fields
// missing or not numbers read as zero.  It keeps no option or hex display:
// each record it gives has option 0 and hex display 1.  A line is read in
// pieces of at most 511 bytes (as with a 512-byte line buffer), so a longer
// record line counts as several; a comment line is one line however long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "chtconv/api.h"
#include "chtconv/cheat_file.h"
#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

// Bytes of a line the reader takes as one piece.
inline constexpr std::size_t kTextListPieceLimit = 511;

// 0 -> 1, 1 -> 2, 2 -> 4, 3 -> 3, 4 -> 5, -1 -> 0: one more than the code,
// with 3 and 4 exchanged.
[[nodiscard]] CHTCONV_API int width_code_to_byte_count(std::int8_t width_code);
// The inverse for the counts above; any other count n gives the low eight
// bits of n - 1 as a signed byte.
[[nodiscard]] CHTCONV_API std::int8_t byte_count_to_width_code(std::uint32_t byte_count);

// A whole text list is written by append_text_list in whole_file.h.

// Reads a text list from its bytes, fed in chunks of any size (a line or a
// CR LF pair may be split between two), handing each record and finding to
// the handler.  It throws nothing of its own; what the handler throws
// passes through.
class CHTCONV_API TextListReader {
 public:
  explicit TextListReader(RecordHandler& handler);
  ~TextListReader();
  TextListReader(const TextListReader&) = delete;
  TextListReader& operator=(const TextListReader&) = delete;

  // The next bytes of the source.
  [[nodiscard]] ReadStatus feed(ByteView bytes);
  // The end of the source: the last line, with or without its line feed.
  // Nothing may be fed after it.
  [[nodiscard]] ReadStatus finish();

 protected:
  struct State;
  explicit TextListReader(State* state);
  State* state_;
};

}  // namespace v1
}  // namespace chtconv
