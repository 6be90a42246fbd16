// The work file: the text form of a cheat file meant for editing by hand.
//
// A version line ("#VER0" or "#VER1") and a source line ("#cht=NAME"), then
// a block of lines per record (separator, "#cheat i/N", separator, name,
// address, value, flags), then a separator and "#EOF".  The address is in
// decimal, the value in hexadecimal ("0x" and two digits per byte of its
// width) when the record is shown in hexadecimal and in decimal otherwise;
// the flags line is three digits: option, hex display, width code.
//
// The reader takes every line after the first that does not begin with '#'
// as a field line, in a fixed cycle of four: name, address, value, flags.
// Each flags line completes one record; nothing else is checked.  A line is
// read in pieces of at most 79 bytes (as with an 80-byte line buffer), so a
// longer field line counts as several field lines, and a first line longer
// than that loses only its first 79 bytes; a comment line is one line
// however long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chtconv/api.h"
#include "chtconv/cheat_file.h"
#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

// Bytes of a line the reader takes as one piece.
inline constexpr std::size_t kWorkFilePieceLimit = 79;

// Renders the version line and the source line into out, each ended by a
// line end (and each line feed inside the name written as one too), when
// out has room for them.  Returns the bytes they take, written or not: a
// call with no room tells the room needed.  (append_work_file in
// whole_file.h writes a whole work file.)
[[nodiscard]] CHTCONV_API std::size_t render_work_file_head(std::int32_t version, std::string_view cheat_file_name,
                                                            LineEnd line_end, std::span<char> out);

// Reads a work file from its bytes, fed in chunks of any size (a line or a
// CR LF pair may be split between two), handing each record and finding to
// the handler.  It throws nothing of its own; what the handler throws
// passes through.
class CHTCONV_API WorkFileReader {
 public:
  explicit WorkFileReader(RecordHandler& handler);
  ~WorkFileReader();
  WorkFileReader(const WorkFileReader&) = delete;
  WorkFileReader& operator=(const WorkFileReader&) = delete;

  // The next bytes of the source.
  [[nodiscard]] ReadStatus feed(ByteView bytes);
  // The end of the source: the last line, with or without its line feed,
  // and the field lines left over.  Nothing may be fed after it.
  [[nodiscard]] ReadStatus finish();

 protected:
  struct State;
  explicit WorkFileReader(State* state);
  State* state_;
};

}  // namespace v1
}  // namespace chtconv
