// What the two text forms share: their line ends, and what their readers
// hand the caller, each record they find and findings, the places where the
// text departs from what the export writes.
//
// Both readers read as a line-reading call reads a file opened in text
// mode: CR LF reads as a line feed, a lone CR stays as it is, and a line is
// seen up to its first zero byte.  A UTF-8 byte order mark (EF BB BF) at the
// very start of a source is no part of its first line.
//
// A finding never changes what is read: a source gives the same records
// with and without a handler that looks at them.  The library prints
// nothing; a program says what it wants of each finding.  A file the export
// wrote from usual values (option and hex display 0 or 1, width codes 0 to 3
// with a value that fits its width, names without line feeds that do not
// begin with '#', which would make their line a comment, and that are CP932
// or no UTF-8) gives none.
//
// Findings come in the order of their lines: the text list's each as its
// line is read; the work file's held until their block ends (16 at most),
// since only then is it known whether the block was read in step.  A conversion
// collects them as values (a kind and a line number) and says them where
// it wants, for instance after its own progress line:
//
//   struct Collect : chtconv::RecordHandler {
//     void record(const chtconv::CheatRecordV1& r) override { ... }
//     void finding(const chtconv::Finding& f) override { found.push_back(f); }
//     std::vector<chtconv::Finding> found;
//   };
//
// (chtconv::TextFormCollector in whole_file.h keeps both.)
#pragma once

#include <cstdint>

#include "chtconv/cheat_file.h"

namespace chtconv {
inline namespace v1 {

// The one type of every input of the library: the streaming readers' and
// the whole-file calls' alike.
using ByteView = std::span<const unsigned char>;

// The bytes of a string, text or binary, as the calls take them.
inline ByteView bytes_of(std::string_view text) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): char and unsigned char share their bytes
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// How the renderers end a line, and each line feed inside a name.  Stored
// files have CR LF.
enum class LineEnd { kLf, kCrLf };

// What a reader says of a call: feed() gives kReading and finish() kFinished
// when all went well; kOutOfMemory when the reader could not take the
// memory of its state (about a kilobyte), and then reads nothing;
// kAfterFinish for a call after finish(), which is a fault of the caller's
// and is ignored.
enum class ReadStatus { kReading, kOutOfMemory, kFinished, kAfterFinish };

enum class FindingKind {
  // Either form.
  kUtf16,            // the text begins with FF FE or FE FF: it is UTF-16, read as bytes (line 1), and
                     // nothing else is said of it, all of which would follow from that
  kLineTooLong,      // a line of 79 (work file) or 511 (text list) or more bytes, read as several lines
  kNoNumber,         // a field where a number is due holds none: read as 0
  kTextAfterNumber,  // a number followed by other text, which is ignored
  kNumberTooLarge,   // an address or value beyond 32 bits: its low 32 bits are kept
  kNameCut,          // a name over 34 bytes: cut to 34
  // The work file.
  kFlagsNotThreeCharacters,  // a flags line of other than three characters
  kFlagsNotDigits,           // a flags line of three characters, not all digits
  kFieldLinesLeftOver,       // field lines at the end without their flags line: no record (at the first of them)
  kZeroByte,                 // a zero byte in a line: the line ends there (once, at the first such line)
  kCycleShifted,             // a block whose field lines are not the four due: every record after it is read
                             // shifted (once, at the block's first field line, until a block starts in step)
  // The text list.
  kMissingFields,        // a record line without its four fields
  kByteCountOutOfRange,  // a byte count other than 1 to 4
  kValueTooWide,         // a value that does not fit its byte count
  // Either form.
  kNameUtf8,  // a name written in UTF-8 where the game reads CP932: it shows garbled
  // The work file.
  kAddressInHexadecimal,  // an address line beginning "0x": the address is decimal, read as 0
};

struct Finding {
  FindingKind kind = FindingKind::kNoNumber;
  // Counted from 1 by line feeds; a byte order mark is no line.
  std::uint64_t line = 0;

  bool operator==(const Finding&) const = default;
};

// Takes what a reader finds.  The functions are called from within the
// reader's feed() and finish(), on the caller's thread.
class RecordHandler {
 public:
  virtual ~RecordHandler() = default;

  // Each record, in order, as soon as its last line is read.
  virtual void record(const CheatRecordV1& record) = 0;
  // Each finding; ignored unless overridden.
  virtual void finding(const Finding& /*finding*/) {}

 protected:
  RecordHandler() = default;
  RecordHandler(const RecordHandler&) = default;
  RecordHandler(RecordHandler&&) = default;
  RecordHandler& operator=(const RecordHandler&) = default;
  RecordHandler& operator=(RecordHandler&&) = default;
};

}  // namespace v1
}  // namespace chtconv
