// A part of a work file read as WorkFilePartReader reads it, the records
// encoded as the cheat file holds them, with the blocks in the export's form
// decoded by decode_canonical_blocks.  Not installed: the program's
// windowed import reads each window with one.
//
// Between blocks in step, each run of canonical blocks among the bytes of
// a feed is decoded at once; where a block is in any other form, a
// WorkFilePartReader begun at its separator line reads on, up to a
// separator line after which it stands between blocks in step and the
// blocks are canonical again.  Each reader begun so stands where the
// reader before it would stand (text_form_parts.h), so the records and
// findings are those of one reader, the line numbers included.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chtconv/text_form.h"
#include "formats/canonical_blocks.h"
#include "formats/text_form_parts.h"

namespace chtconv {
inline namespace v1 {

// What a reader of a part found: its records as VER1 records, in order,
// and its findings, in order.
struct EncodedRead {
  std::vector<unsigned char> records;
  std::vector<Finding> findings;

  void clear() {
    records.clear();
    findings.clear();
  }
};

// A handler that encodes each record into an EncodedRead and keeps each
// finding, save a zero byte after the first and anything after UTF-16, so
// that the readers of one part say what one reader says.
class RecordEncoder final : public RecordHandler {
 public:
  explicit RecordEncoder(EncodedRead& out) : out_(out) {}
  void record(const CheatRecordV1& record) override;
  void finding(const Finding& finding) override;
  [[nodiscard]] bool zero_byte_said() const { return zero_said_; }

 private:
  EncodedRead& out_;
  bool zero_said_ = false;
  bool utf16_said_ = false;
};

// Feeding and finishing as WorkFilePartReader's; std::bad_alloc when the
// records or findings cannot grow.
class WorkFileFastReader {
 public:
  WorkFileFastReader(EncodedRead& out, const WorkFileStart& start);
  ~WorkFileFastReader();
  WorkFileFastReader(const WorkFileFastReader&) = delete;
  WorkFileFastReader& operator=(const WorkFileFastReader&) = delete;

  [[nodiscard]] ReadStatus feed(ByteView bytes);
  [[nodiscard]] ReadStatus finish();
  // As WorkFilePartReader::ends_between_blocks.
  [[nodiscard]] bool ends_between_blocks();
  // As WorkFilePartReader's.
  void note_zero_byte_found();
  [[nodiscard]] bool zero_byte_found() const;
  // The line feeds among the bytes fed so far.
  [[nodiscard]] std::uint64_t line_feeds() const { return line_feeds_; }

 private:
  void begin_general_reader(const WorkFileStart& start);
  ReadStatus feed_general_reader(ByteView bytes);
  // Counts the run's lines; returns its bytes.
  std::size_t take_run(const CanonicalRun& run);
  ReadStatus refused();

  EncodedRead& out_;
  RecordEncoder encoder_;
  WorkFileStart start_;
  // The reader of the blocks not in the export's form, while it reads;
  // none between canonical blocks.
  std::optional<WorkFilePartReader> general_;
  // Whether a canonical block was decoded since the general reader ended.
  bool after_block_ = false;
  bool finished_ = false;
  bool out_of_memory_ = false;
  std::uint64_t line_feeds_ = 0;
};

}  // namespace v1
}  // namespace chtconv
