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
// longer line counts as several field lines.
#pragma once

#include <array>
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
// call with no room tells the room needed.
CHTCONV_API std::size_t render_work_file_head(std::int32_t version, std::string_view cheat_file_name, LineEnd line_end,
                                              std::span<char> out);

// Most bytes the separator and "#EOF" take with their line ends.
inline constexpr std::size_t kWorkFileTailMostBytes = 40;

// Renders the separator and "#EOF", each ended by a line end, into out.
// Returns the bytes written.
CHTCONV_API std::size_t render_work_file_tail(LineEnd line_end, std::span<char, kWorkFileTailMostBytes> out);

// The "i/N" of a block's index line, counted up as text from one block to
// the next, so that the export formats no number for it.
class CHTCONV_API BlockIndex {
 public:
  // index counts from 1.
  BlockIndex(std::int32_t index, std::int32_t total);
  // The index of the next block.
  void count_up();
  std::string_view text() const { return {text_.data(), length_}; }

 private:
  std::array<char, 24> text_{};
  std::size_t digits_ = 0;  // of i
  std::size_t length_ = 0;
};

// Most bytes a rendered block takes, each line end and each line feed inside
// the name stored in two bytes.
inline constexpr std::size_t kWorkBlockMostBytes = 320;

// Renders the record's block into out; each line feed inside the name is
// written as a line end too, one final line feed of the name left out.
// Returns the bytes written.
CHTCONV_API std::size_t render_work_block(const CheatRecordV0& record, const BlockIndex& index, LineEnd line_end,
                                          std::span<char, kWorkBlockMostBytes> out);
CHTCONV_API std::size_t render_work_block(const CheatRecordV1& record, const BlockIndex& index, LineEnd line_end,
                                          std::span<char, kWorkBlockMostBytes> out);

enum class WorkFilePosition { kName, kAddress, kValue, kFlags };

// Where a reader starts: at the start of a file, or, for a part of a file
// read on its own, at a line start whose line number and place in the cycle
// are known (the fields of a record begun before it read as zero).
struct WorkFileStart {
  std::uint64_t line = 1;
  // Whether the bytes begin the file: a byte order mark is skipped and
  // UTF-16 looked for.
  bool at_file_start = true;
  // Whether the first line is the version line, which is not a field line.
  bool version_line = true;
  WorkFilePosition position = WorkFilePosition::kName;
};

// Reads a work file from its bytes, fed in chunks of any size (a line or a
// CR LF pair may be split between two), handing each record and finding to
// the handler.  It throws nothing of its own; what the handler throws
// passes through.
class CHTCONV_API WorkFileReader {
 public:
  explicit WorkFileReader(RecordHandler& handler, const WorkFileStart& start = {});
  ~WorkFileReader();
  WorkFileReader(const WorkFileReader&) = delete;
  WorkFileReader& operator=(const WorkFileReader&) = delete;

  // The next bytes of the source.
  ReadStatus feed(std::span<const char> bytes);
  // The end of the source: the last line, with or without its line feed,
  // and the field lines left over.  Nothing may be fed after it.
  ReadStatus finish();

  // Whether the bytes fed so far end at a line start where the cycle stands
  // at a record's start and the lines since the last separator line hold a
  // field line.  Then a separator line that follows ends that block in
  // step, and the rest of the file, when it begins with a plain separator
  // line (begins_with_plain_separator), reads on its own from
  // WorkFileStart{line, false, false, kName} as it would read on from here:
  // the same records and findings, save that a zero byte is said once per
  // reader, not once per file.  Finishing this reader then gives what the
  // file gives up to here.  Feeding may go on either way.
  bool ends_between_blocks();

 private:
  struct State;
  State* state_;
};

// Whether the bytes begin with a separator line that the reader takes in
// one piece and finds nothing in: no zero byte, its line end among them.
// Such a line is where a part of a file may be read on its own (see
// WorkFileReader::ends_between_blocks).
CHTCONV_API bool begins_with_plain_separator(std::span<const char> bytes);

}  // namespace v1
}  // namespace chtconv
