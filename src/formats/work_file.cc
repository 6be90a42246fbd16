#include "chtconv/work_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/canonical_blocks.h"
#include "formats/cheat_name.h"
#include "formats/line_splitter.h"
#include "formats/name_encoding.h"
#include "formats/number_reading.h"
#include "formats/record_rendering.h"
#include "formats/text_form_parts.h"
#include "formats/text_writing.h"

namespace chtconv {
inline namespace v1 {

namespace {

// Characters of a value line that are kept until its flags line.
constexpr std::size_t kValueTextLimit = 49;

// The separator line without its line end.
constexpr std::string_view kSeparator = kCanonicalSeparatorLine.substr(0, kCanonicalSeparatorLine.size() - 2);

std::string_view line_end_text(LineEnd line_end) { return line_end == LineEnd::kCrLf ? "\r\n" : "\n"; }

char* write_line(char* out, std::string_view text, std::string_view line_end) {
  return write_line_end(write_bytes(out, text), line_end);
}

char* write_block_head(char* out, const BlockIndex& index, std::string_view line_end) {
  out = write_line(out, kSeparator, line_end);
  out = write_bytes(out, "#cheat ");
  // The whole array, in moves of fixed size; the end is set behind the text.
  std::string_view text = index.text();
  std::memcpy(out, text.data(), BlockIndex::kTextRoom);
  out = write_line_end(out + text.size(), line_end);
  return write_line(out, kSeparator, line_end);
}

template <std::size_t kSize>
char* write_name_and_address(char* out, const std::array<char, kSize>& name, std::int32_t address,
                             std::string_view line_end) {
  // One final line feed of the name is left out, so that it does not add
  // an empty line that would shift the reader's cycle.
  out = write_field_text(out, name, without_final_line_feed(name_in_field(name)), line_end);
  out = write_line_end(out, line_end);
  return write_line_end(write_decimal(out, address), line_end);
}

// Hexadecimal digits shown at least, by width code (0: 1 byte, 1: 2 bytes,
// 2: 4 bytes, 3: 3 bytes); any other code shows the digits it needs.
int value_digits(std::int8_t width_code) {
  switch (width_code) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 8;
    case 3: return 6;
    default: return 1;
  }
}

char* write_value(char* out, std::uint32_t value, std::int8_t hex_view, int hex_digits) {
  if (hex_view != 1)
    return write_decimal(out, static_cast<std::int32_t>(value));
  return write_hexadecimal(write_bytes(out, "0x"), value, hex_digits);
}

std::uint8_t flag_byte(char c) { return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - '0'); }

// A byte of the piece as read, its line feed included; zero beyond it.
char char_at(const LinePiece& piece, std::size_t index) {
  if (index < piece.text.size())
    return piece.text[index];
  return index == piece.text.size() && piece.ends_line ? '\n' : '\0';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t render_work_file_head(std::int32_t version, std::string_view cheat_file_name, LineEnd line_end,
                                  std::span<char> out) {
  std::string_view end = line_end_text(line_end);
  std::string_view version_line = version == 0 ? "#VER0" : "#VER1";
  constexpr std::string_view kSourceTag = "#cht=";
  auto line_feeds = static_cast<std::size_t>(std::count(cheat_file_name.begin(), cheat_file_name.end(), '\n'));
  std::size_t size =
      version_line.size() + kSourceTag.size() + cheat_file_name.size() + (line_feeds + 2) * end.size() - line_feeds;
  if (out.size() < size)
    return size;
  char* at = write_line(out.data(), version_line, end);
  at = write_bytes(at, kSourceTag);
  write_line_end(write_with_line_ends(at, cheat_file_name, end), end);
  return size;
}

std::size_t render_work_file_tail(LineEnd line_end, std::span<char, kWorkFileTailMostBytes> out) {
  std::string_view end = line_end_text(line_end);
  return static_cast<std::size_t>(write_line(write_line(out.data(), kSeparator, end), "#EOF", end) - out.data());
}

BlockIndex::BlockIndex(std::int32_t index, std::int32_t total) {
  char* out = write_decimal(text_.data(), index);
  digits_ = static_cast<std::size_t>(out - text_.data());
  *out++ = '/';
  out = write_decimal(out, total);
  length_ = static_cast<std::size_t>(out - text_.data());
}

void BlockIndex::count_up() {
  std::size_t i = digits_;
  while (i > 0 && text_[i - 1] == '9')
    text_[--i] = '0';
  if (i > 0) {
    ++text_[i - 1];
    return;
  }
  // 99 becomes 100: one digit more in front.
  std::memmove(text_.data() + 1, text_.data(), length_);
  text_[0] = '1';
  ++digits_;
  ++length_;
}

std::size_t render_work_block(const CheatRecordV0& record, const BlockIndex& index, LineEnd line_end,
                              std::span<char, kWorkBlockMostBytes> out) {
  std::string_view end = line_end_text(line_end);
  char* at = write_block_head(out.data(), index, end);
  at = write_name_and_address(at, record.name, record.address, end);
  at = write_line_end(write_value(at, record.value, record.hex_view, 2), end);
  at = write_decimal(at, record.option);
  at = write_decimal(at, record.hex_view);
  // A VER0 value is always one byte wide: its width digit is 0.
  *at++ = '0';
  return static_cast<std::size_t>(write_line_end(at, end) - out.data());
}

std::size_t render_work_block(const CheatRecordV1& record, const BlockIndex& index, LineEnd line_end,
                              std::span<char, kWorkBlockMostBytes> out) {
  std::string_view end = line_end_text(line_end);
  char* at = write_block_head(out.data(), index, end);
  at = write_name_and_address(at, record.name, record.address, end);
  auto value = static_cast<std::uint32_t>(record.value);
  at = write_line_end(write_value(at, value, record.hex_view, value_digits(record.width_code)), end);
  at = write_decimal(at, record.option);
  at = write_decimal(at, record.hex_view);
  at = write_decimal(at, record.width_code);
  return static_cast<std::size_t>(write_line_end(at, end) - out.data());
}

namespace {

bool is_separator(std::string_view line) { return line.starts_with("#-"); }

// Whether a line that begins with the piece, as it is seen, is a comment.
bool is_work_file_comment(std::string_view piece) { return piece.starts_with('#'); }

bool only_white_space(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Findings that follow from a block read out of step, and so go unsaid when
// the block turns out to be: the shift is said instead.
bool follows_from_the_cycle(FindingKind kind) {
  return kind != FindingKind::kUtf16 && kind != FindingKind::kLineTooLong && kind != FindingKind::kZeroByte &&
         kind != FindingKind::kFieldLinesLeftOver && kind != FindingKind::kCycleShifted;
}

}  // namespace

struct WorkFileReader::State {
  State(RecordHandler& handler_in, const WorkFileStart& start)
      : handler(handler_in),
        line(start.line),
        version_line(start.version_line),
        position(start.position),
        zero_said(start.zero_byte_found),
        lines(start.at_file_start) {}

  void start(TextStart text) {
    if (!text.utf16)
      return;
    utf16 = true;
    hold(FindingKind::kUtf16, line);
  }

  void piece(const LinePiece& piece) {
    bool continues_long_line = in_long_line;
    // A comment is one line however long; the version line is not one.
    bool begins_comment = !continues_long_line && !version_line && is_work_file_comment(piece.seen);
    if (!piece.ends_line && piece.text.size() == kWorkFilePieceLimit && !in_long_line) {
      if (!begins_comment)
        hold(FindingKind::kLineTooLong, line);
      in_long_line = true;
      in_comment = begins_comment;
    }
    if (piece.seen.size() != piece.text.size() && !zero_said) {
      hold(FindingKind::kZeroByte, line);
      zero_said = true;
    }
    if (!in_comment || begins_comment)
      take_piece(piece, continues_long_line);
    if (piece.ends_line) {
      ++line;
      in_long_line = false;
      in_comment = false;
    }
  }

  void take_piece(const LinePiece& piece, bool continues_long_line) {
    // The first piece is the version line's; what it says does not matter.
    if (version_line) {
      version_line = false;
      return;
    }
    std::string_view text = piece.seen;
    // The rest of a long field line that begins with '#' is a comment too,
    // of that one piece.
    if (is_work_file_comment(text)) {
      if (is_separator(text))
        end_block();
      return;
    }
    if (continues_long_line && !shifted) {
      // The rest of a long line is one field line more: the cycle is out of
      // step from here, as the long line's finding says.
      say_held();
      shifted = true;
    }
    if (!block_has_fields) {
      block_has_fields = true;
      block_first_line = line;
    }
    take_field_line(piece);
  }

  void take_field_line(const LinePiece& piece) {
    std::string_view text = piece.seen;
    switch (position) {
      case WorkFilePosition::kName:
        take_name_line(text);
        position = WorkFilePosition::kAddress;
        return;
      case WorkFilePosition::kAddress: {
        NumberScan address = scan_decimal(text);
        record.address = static_cast<std::int32_t>(address.value);
        if (address.hexadecimal_prefix)
          hold(FindingKind::kAddressInHexadecimal, line);
        else
          number_findings(address, false, line);
        position = WorkFilePosition::kValue;
        return;
      }
      case WorkFilePosition::kValue:
        value_length = std::min(text.size(), kValueTextLimit);
        std::memcpy(value_text.data(), text.data(), value_length);
        value_line = line;
        value_text_beyond = text.size() > kValueTextLimit && !only_white_space(text.substr(kValueTextLimit));
        position = WorkFilePosition::kFlags;
        return;
      case WorkFilePosition::kFlags:
        // The flags are the piece's first three bytes as read, a zero byte
        // or the line feed among them included.
        take_flags_line(piece);
        position = WorkFilePosition::kName;
        handler.record(record);
        return;
    }
  }

  void take_name_line(std::string_view text) {
    record = CheatRecordV1();
    record_first_line = line;
    std::size_t length = std::min(text.size(), kNameSizeV1);
    std::memcpy(record.name.data(), text.data(), length);
    // Only the bytes copied can be CR or LF; the rest of the field is zero.
    for (std::size_t i = 0; i < length; ++i) {
      char c = record.name[i];
      record.name[i] = (c == '\r' || c == '\n') ? '\0' : c;
    }
    trim_name_tail(record.name);
    if (text.size() > kNameSizeV1)
      hold(FindingKind::kNameCut, line);
    if (is_utf8_name(text))
      hold(FindingKind::kNameUtf8, line);
  }

  void take_flags_line(const LinePiece& piece) {
    char hex_flag = char_at(piece, 1);
    record.option = static_cast<std::int8_t>(flag_byte(char_at(piece, 0)));
    record.hex_view = static_cast<std::int8_t>(flag_byte(hex_flag));
    record.width_code = static_cast<std::int8_t>(flag_byte(char_at(piece, 2)));
    record.reserved_end = 0;
    // Hexadecimal exactly when the record is shown in hexadecimal, as the
    // writer chose the form.
    std::string_view text(value_text.data(), value_length);
    NumberScan value = hex_flag == '1' ? scan_hexadecimal(text) : scan_decimal(text);
    record.value = static_cast<std::int32_t>(value.value);
    number_findings(value, value_text_beyond, value_line);
    std::string_view flags = piece.text;
    if (flags.size() != 3)
      hold(FindingKind::kFlagsNotThreeCharacters, line);
    else if (!std::all_of(flags.begin(), flags.end(), is_digit))
      hold(FindingKind::kFlagsNotDigits, line);
  }

  void number_findings(const NumberScan& scan, bool text_beyond, std::uint64_t at) {
    if (!scan.found)
      hold(FindingKind::kNoNumber, at);
    else if (scan.text_after || text_beyond)
      hold(FindingKind::kTextAfterNumber, at);
    else if (scan.too_large)
      hold(FindingKind::kNumberTooLarge, at);
  }

  // A separator begins a block: the block before it must have ended at a
  // record's end.  The first block out of step is said once; a block that
  // ends in step again ends the shift.
  void end_block() {
    if (!block_has_fields)
      return;
    block_has_fields = false;
    if (position == WorkFilePosition::kName) {
      shifted = false;
      say_held();
      return;
    }
    if (!shifted) {
      shifted = true;
      say(Finding{FindingKind::kCycleShifted, block_first_line});
    }
    say_held();
  }

  void end() {
    if (position != WorkFilePosition::kName)
      hold(FindingKind::kFieldLinesLeftOver, record_first_line);
    say_held();
  }

  // The findings of a block are held until it ends, for then it is known
  // whether it was read in step; a block of very many lines has its
  // findings said before its end.
  void hold(FindingKind kind, std::uint64_t at) {
    if (shifted && follows_from_the_cycle(kind))
      return;
    if (held_count == held.size())
      say_held_in_step();
    held[held_count++] = Finding{kind, at};
  }

  // Those that a shift explains go when the block is out of step.
  void say_held() {
    for (std::size_t i = 0; i < held_count; ++i) {
      if (!shifted || !follows_from_the_cycle(held[i].kind))
        say(held[i]);
    }
    held_count = 0;
  }

  void say_held_in_step() {
    for (std::size_t i = 0; i < held_count; ++i)
      say(held[i]);
    held_count = 0;
  }

  // What follows from a UTF-16 source read as bytes goes unsaid.
  void say(const Finding& finding) {
    if (!utf16 || finding.kind == FindingKind::kUtf16)
      handler.finding(finding);
  }

  RecordHandler& handler;
  bool finished = false;
  std::uint64_t line;
  bool version_line;
  WorkFilePosition position;
  CheatRecordV1 record;
  // The value line, kept until the flags line.
  std::array<char, kValueTextLimit> value_text{};
  std::size_t value_length = 0;
  std::uint64_t value_line = 0;
  bool value_text_beyond = false;

  std::uint64_t record_first_line = 0;
  std::uint64_t block_first_line = 0;
  bool block_has_fields = false;
  bool shifted = false;
  bool in_long_line = false;
  // In the pieces of a comment line after its first.
  bool in_comment = false;
  bool zero_said = false;
  bool utf16 = false;
  std::array<Finding, 16> held{};
  std::size_t held_count = 0;

  LineSplitter<kWorkFilePieceLimit> lines;
};

WorkFileReader::WorkFileReader(RecordHandler& handler) : WorkFileReader(new (std::nothrow) State(handler, {})) {}

WorkFileReader::WorkFileReader(State* state) : state_(state) {}

WorkFilePartReader::WorkFilePartReader(RecordHandler& handler, const WorkFileStart& start)
    : WorkFileReader(new (std::nothrow) State(handler, start)) {}

WorkFileReader::~WorkFileReader() { delete state_; }

// Flattened: the splitting of lines is folded into the loop, which runs once
// for every line.
[[gnu::flatten]] ReadStatus WorkFileReader::feed(ByteView bytes) {
  if (state_ == nullptr)
    return ReadStatus::kOutOfMemory;
  if (state_->finished)
    return ReadStatus::kAfterFinish;
  state_->lines.feed(chars_of(bytes), *state_);
  return ReadStatus::kReading;
}

bool begins_with_plain_separator(std::span<const char> bytes) {
  line_splitting::Cut cut = line_splitting::cut_piece(bytes.data(), bytes.size(), kWorkFilePieceLimit);
  std::string_view text(bytes.data(), cut.text);
  return cut.ends_line && text.find('\0') == std::string_view::npos && is_separator(text);
}

std::size_t last_part_start(std::span<const char> bytes) {
  std::string_view text(bytes.data(), bytes.size());
  for (std::size_t before = text.size(); before > 0;) {
    std::size_t line_feed = text.rfind('\n', before - 1);
    if (line_feed == std::string_view::npos)
      return 0;
    before = line_feed;
    if (!is_separator(text.substr(line_feed + 1)) || !begins_with_plain_separator(bytes.subspan(line_feed + 1)))
      continue;
    // A separator line after a comment ends no block that holds a field
    // line, so a part begun there would be read on from the one before.
    std::size_t line_start = line_feed == 0 ? 0 : text.rfind('\n', line_feed - 1) + 1;
    if (!is_work_file_comment(line_splitting::up_to_zero(text.substr(line_start, line_feed - line_start))))
      return line_feed + 1;
  }
  return 0;
}

bool WorkFilePartReader::ends_between_blocks() {
  if (state_ == nullptr || state_->finished || !state_->lines.cut_held_at_line_start(*state_))
    return false;
  return state_->position == WorkFilePosition::kName && state_->block_has_fields;
}

void WorkFilePartReader::note_zero_byte_found() {
  if (state_ != nullptr)
    state_->zero_said = true;
}

bool WorkFilePartReader::zero_byte_found() const { return state_ != nullptr && state_->zero_said; }

ReadStatus WorkFileReader::finish() {
  if (state_ == nullptr)
    return ReadStatus::kOutOfMemory;
  if (state_->finished)
    return ReadStatus::kAfterFinish;
  state_->finished = true;
  state_->lines.finish(*state_);
  state_->end();
  return ReadStatus::kFinished;
}

}  // namespace v1
}  // namespace chtconv
