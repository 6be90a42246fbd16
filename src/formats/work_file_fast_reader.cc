#include "formats/work_file_fast_reader.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "chtconv/cheat_file.h"
#include "formats/canonical_blocks.h"
#include "formats/line_splitter.h"

namespace chtconv {
inline namespace v1 {

void RecordEncoder::record(const CheatRecordV1& record) {
  std::size_t at = out_.records.size();
  out_.records.resize(at + kRecordV1Size);
  encode_record(record, std::span<unsigned char, kRecordV1Size>(out_.records.data() + at, kRecordV1Size));
}

void RecordEncoder::finding(const Finding& finding) {
  if (utf16_said_ || (finding.kind == FindingKind::kZeroByte && zero_said_))
    return;
  zero_said_ |= finding.kind == FindingKind::kZeroByte;
  utf16_said_ |= finding.kind == FindingKind::kUtf16;
  out_.findings.push_back(finding);
}

namespace {

// Where in the bytes, after their first, the next separator line in the
// export's form begins a line: where the blocks may be canonical again.
std::size_t next_separator_line(std::string_view text) {
  for (std::size_t from = 1;;) {
    std::size_t at = text.find(kCanonicalSeparatorLine, from);
    if (at == std::string_view::npos || text[at - 1] == '\n')
      return at == std::string_view::npos ? text.size() : at;
    from = at + 1;
  }
}

}  // namespace

// A part that begins at the start of a file, or in a block, is begun by
// the general reader; one that begins at a separator line between blocks
// may begin with canonical blocks.
WorkFileFastReader::WorkFileFastReader(EncodedRead& out, const WorkFileStart& start)
    : out_(out), encoder_(out), start_(start) {
  bool between_blocks = !start.at_file_start && !start.version_line && start.position == WorkFilePosition::kName;
  if (!between_blocks)
    begin_general_reader(start);
}

WorkFileFastReader::~WorkFileFastReader() = default;

void WorkFileFastReader::begin_general_reader(const WorkFileStart& start) {
  general_.emplace(encoder_, start);
  after_block_ = false;
}

ReadStatus WorkFileFastReader::feed_general_reader(ByteView bytes) {
  line_feeds_ += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return general_->feed(bytes);
}

ReadStatus WorkFileFastReader::feed(ByteView bytes_fed) {
  if (out_of_memory_)
    return ReadStatus::kOutOfMemory;
  if (finished_)
    return ReadStatus::kAfterFinish;
  ByteView bytes = bytes_fed;
  while (!bytes.empty()) {
    if (!general_.has_value()) {
      bytes = bytes.subspan(take_run(decode_canonical_blocks(chars_of(bytes), out_.records)));
      if (bytes.empty())
        break;
      // At a separator line between blocks, as a part begins.
      WorkFileStart here{start_.line + line_feeds_, false, false, WorkFilePosition::kName, zero_byte_found()};
      begin_general_reader(here);
    }
    std::span<const char> text = chars_of(bytes);
    std::size_t next = next_separator_line({text.data(), text.size()});
    if (feed_general_reader(bytes.first(next)) != ReadStatus::kReading)
      return refused();
    bytes = bytes.subspan(next);
    // Where canonical blocks follow a block that ended in step, they are
    // decoded, and the general reader says what it held back: nothing
    // that it reads beyond here changes it.
    if (bytes.empty() || !general_->ends_between_blocks())
      continue;
    CanonicalRun run = decode_canonical_blocks(chars_of(bytes), out_.records);
    if (run.blocks == 0)
      continue;
    if (general_->finish() != ReadStatus::kFinished)
      return refused();
    general_.reset();
    bytes = bytes.subspan(take_run(run));
  }
  return ReadStatus::kReading;
}

std::size_t WorkFileFastReader::take_run(const CanonicalRun& run) {
  line_feeds_ += run.blocks * kBlockLines;
  after_block_ |= run.blocks > 0;
  return run.bytes;
}

ReadStatus WorkFileFastReader::refused() {
  out_of_memory_ = true;
  return ReadStatus::kOutOfMemory;
}

void WorkFileFastReader::note_zero_byte_found() {
  start_.zero_byte_found = true;
  if (general_.has_value())
    general_->note_zero_byte_found();
}

bool WorkFileFastReader::zero_byte_found() const {
  return start_.zero_byte_found || encoder_.zero_byte_said() || (general_.has_value() && general_->zero_byte_found());
}

ReadStatus WorkFileFastReader::finish() {
  if (out_of_memory_)
    return ReadStatus::kOutOfMemory;
  if (finished_)
    return ReadStatus::kAfterFinish;
  finished_ = true;
  if (general_.has_value() && general_->finish() != ReadStatus::kFinished)
    return refused();
  return ReadStatus::kFinished;
}

bool WorkFileFastReader::ends_between_blocks() {
  if (out_of_memory_ || finished_)
    return false;
  return general_.has_value() ? general_->ends_between_blocks() : after_block_;
}

}  // namespace v1
}  // namespace chtconv
