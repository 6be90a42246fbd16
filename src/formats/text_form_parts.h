// The readers of the text forms begun part way into a file, so that the
// program may read the parts of a large file side by side, and where such
// a part may begin.  Not installed: the program's own.
//
// A work file may be cut where a block begins: at a separator line ("#-"
// and anything after it) that the reader takes in one piece and finds
// nothing in, after a line that is not a comment, and only when the bytes
// before it leave the reader at a record's start with a field line since
// the last separator.  Then the part from there reads on its own as the
// whole file would read on: the same records and findings, save that a zero
// byte is said once per reader, not once per file, unless the reader is told
// that one was found before it (a zero byte found takes a place among the
// findings a block holds back, and so changes when they are said).  A text
// list may be cut after any line feed: its lines are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "chtconv/text_list.h"
#include "chtconv/work_file.h"

namespace chtconv {
inline namespace v1 {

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
  // Whether a zero byte was found before the start: none is said again,
  // and the findings a block holds back until its end do not count one.
  bool zero_byte_found = false;
};

// Where a part of a work file begins: at a plain separator line, which
// holds no byte order mark and is no UTF-16, and reads as the version line
// reads (no field line, nothing found in it), so that either flag would
// read it the same.
inline constexpr WorkFileStart kWorkFilePartStart{1, false, false, WorkFilePosition::kName};

class WorkFilePartReader final : public WorkFileReader {
 public:
  WorkFilePartReader(RecordHandler& handler, const WorkFileStart& start);

  // Whether the bytes fed so far end at a line start where the cycle stands
  // at a record's start and the lines since the last separator line hold a
  // field line.  Then a separator line that follows ends that block in
  // step, and the rest of the file, when it begins with a plain separator
  // line (begins_with_plain_separator), reads on its own from
  // kWorkFilePartStart as it would read on from here.  Finishing this
  // reader then gives what the file gives up to here.  Feeding may go on
  // either way.
  [[nodiscard]] bool ends_between_blocks();

  // Tells the reader that a zero byte was found before the bytes it is fed
  // next, as zero_byte_found does at its start: it has found none since, or
  // it would read otherwise.
  void note_zero_byte_found();
  // Whether it has found a zero byte, or was told of one.
  [[nodiscard]] bool zero_byte_found() const;
};

// Whether the bytes begin with a separator line that the reader takes in
// one piece and finds nothing in: no zero byte, its line end among them.
[[nodiscard]] bool begins_with_plain_separator(std::span<const char> bytes);

// Where in the bytes the last line begins that a part of a work file may
// be read from on its own, as far as they tell: a plain separator line
// after a line that is not a comment.  0 when there is none.  Whether it
// may be is known once the bytes before it are read (ends_between_blocks).
[[nodiscard]] std::size_t last_part_start(std::span<const char> bytes);

// Where a text list reader starts: at the start of a file, or, for a part
// of a file read on its own, at a line start whose line number is known.
struct TextListStart {
  std::uint64_t line = 1;
  // Whether the bytes begin the file: a byte order mark is skipped and
  // UTF-16 looked for.
  bool at_file_start = true;
};

class TextListPartReader final : public TextListReader {
 public:
  TextListPartReader(RecordHandler& handler, const TextListStart& start);
};

}  // namespace v1
}  // namespace chtconv
