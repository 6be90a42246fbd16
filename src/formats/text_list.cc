#include "chtconv/text_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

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

constexpr int kAddressDigits = 4;

// The fields of a record line: cut at its first three '-'.  A field is
// present only when the '-' before it is there; the last present field runs
// to the end of the line, and so takes its line feed where one is seen.
struct TextLineFields {
  std::array<std::string_view, 4> text;
  int present = 1;
};

TextLineFields cut_into_fields(std::string_view line) {
  TextLineFields fields;
  std::string_view rest = line;
  while (fields.present < 4) {
    std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos)
      break;
    fields.text[static_cast<std::size_t>(fields.present - 1)] = rest.substr(0, dash);
    rest.remove_prefix(dash + 1);
    ++fields.present;
  }
  fields.text[static_cast<std::size_t>(fields.present - 1)] = rest;
  return fields;
}

// Zeros in front of a value field shorter than twice its width code plus
// two, so that a short hand-typed value lines up with its width.  The scan
// is of the text so filled, which is what the value is read from; a field
// that holds no number is said to hold none all the same.
// line_feed: the field is followed by the line's line feed, which counts
// in its length (and, white space, changes nothing of the number).
NumberScan scan_zero_filled_value(std::string_view field, bool line_feed, std::int8_t width_code) {
  auto target = static_cast<std::size_t>(std::max(2 * width_code + 2, 0));
  std::size_t length = field.size() + (line_feed ? 1 : 0);
  if (length >= target)
    return scan_hexadecimal(field);
  // At most 2 x 127 + 2 characters.
  std::array<char, 256> filled{};
  std::size_t zeros = target - length;
  std::fill_n(filled.begin(), zeros, '0');
  std::copy(field.begin(), field.end(), filled.begin() + static_cast<std::ptrdiff_t>(zeros));
  NumberScan scan = scan_hexadecimal({filled.data(), zeros + field.size()});
  if (!scan_hexadecimal(field).found)
    scan.found = false;
  return scan;
}

char* write_address_and_count(char* out, std::int32_t address, int byte_count) {
  out = write_hexadecimal(out, static_cast<std::uint32_t>(address), kAddressDigits);
  *out++ = '-';
  out = write_decimal(out, byte_count);
  *out++ = '-';
  return out;
}

std::string_view line_end_text(LineEnd line_end) { return line_end == LineEnd::kCrLf ? "\r\n" : "\n"; }

// A piece as read is seen up to its first zero byte, as in a zero-terminated
// buffer.  A line that begins with '#' or ';' is a comment.
bool is_text_list_comment(std::string_view line) { return line.starts_with('#') || line.starts_with(';'); }

// A piece is skipped when it is empty, begins with a line feed or a carriage
// return, or begins as a comment does (the rest of a long record line too).
bool is_skipped_text_line(std::string_view line) {
  return line.empty() || line[0] == '\n' || line[0] == '\r' || is_text_list_comment(line);
}

// What a number field holds, as a finding, if it is one.
bool number_finding(const NumberScan& scan, FindingKind& kind) {
  if (!scan.found)
    kind = FindingKind::kNoNumber;
  else if (scan.text_after)
    kind = FindingKind::kTextAfterNumber;
  else
    return false;
  return true;
}

bool fits_byte_count(std::uint32_t value, std::uint32_t byte_count) {
  return byte_count == 4 || value >> (8 * byte_count) == 0;
}

}  // namespace

int width_code_to_byte_count(std::int8_t width_code) {
  int count = width_code + 1;
  if (count == 4)
    return 3;
  if (count == 3)
    return 4;
  return count;
}

std::int8_t byte_count_to_width_code(std::uint32_t byte_count) {
  auto code = static_cast<std::int8_t>(static_cast<std::uint8_t>(byte_count - 1));
  if (code == 2)
    return 3;
  if (code == 3)
    return 2;
  return code;
}

std::size_t render_text_line(const CheatRecordV0& record, LineEnd line_end, std::span<char, kTextLineMostBytes> out) {
  std::string_view end = line_end_text(line_end);
  char* at = write_address_and_count(out.data(), record.address, 1);
  at = write_hexadecimal(at, record.value, 2);
  *at++ = '-';
  at = write_field_text(at, record.name, name_in_field(record.name), end);
  return static_cast<std::size_t>(write_line_end(at, end) - out.data());
}

std::size_t render_text_line(const CheatRecordV1& record, LineEnd line_end, std::span<char, kTextLineMostBytes> out) {
  std::string_view end = line_end_text(line_end);
  char* at = write_address_and_count(out.data(), record.address, width_code_to_byte_count(record.width_code));
  // Twice as many digits at least as the width code: 0005 for code 2.
  at = write_hexadecimal(at, static_cast<std::uint32_t>(record.value), 2 * record.width_code);
  *at++ = '-';
  at = write_field_text(at, record.name, without_final_line_feed(name_in_field(record.name)), end);
  return static_cast<std::size_t>(write_line_end(at, end) - out.data());
}

struct TextListReader::State {
  State(RecordHandler& handler_in, const TextListStart& start)
      : handler(handler_in), line(start.line), lines(start.at_file_start) {}

  void start(TextStart text) {
    if (!text.utf16)
      return;
    say(FindingKind::kUtf16);
    utf16 = true;
  }

  void piece(const LinePiece& piece) {
    // A comment is one line however long.
    bool begins_comment = !in_long_line && is_text_list_comment(piece.seen);
    if (!piece.ends_line && piece.text.size() == kTextListPieceLimit && !in_long_line) {
      if (!begins_comment)
        say(FindingKind::kLineTooLong);
      in_long_line = true;
      in_comment = begins_comment;
    }
    if (!in_comment && !is_skipped_text_line(piece.seen))
      take_record_line(piece.seen, piece.line_feed_seen());
    if (piece.ends_line) {
      ++line;
      in_long_line = false;
      in_comment = false;
    }
  }

  // Every line that is not skipped gives exactly one record, whatever it
  // holds.
  void take_record_line(std::string_view line_text, bool line_feed) {
    CheatRecordV1 record;
    record.hex_view = 1;
    TextLineFields fields = cut_into_fields(line_text);
    if (fields.present < 4)
      say(FindingKind::kMissingFields);
    FindingKind kind{};
    NumberScan address = scan_hexadecimal(fields.text[0]);
    record.address = static_cast<std::int32_t>(address.value);
    if (number_finding(address, kind))
      say(kind);
    NumberScan count;
    if (fields.present >= 2) {
      count = scan_decimal(fields.text[1]);
      record.width_code = byte_count_to_width_code(count.value);
      if (!count.found || count.text_after)
        say(count.found ? FindingKind::kTextAfterNumber : FindingKind::kNoNumber);
      else if (count.too_large || count.value < 1 || count.value > 4)
        say(FindingKind::kByteCountOutOfRange);
    }
    if (fields.present >= 3) {
      NumberScan value = scan_zero_filled_value(fields.text[2], line_feed && fields.present == 3, record.width_code);
      record.value = static_cast<std::int32_t>(value.value);
      bool count_known = count.found && !count.too_large && count.value >= 1 && count.value <= 4;
      if (number_finding(value, kind))
        say(kind);
      else if (count_known && (value.too_large || !fits_byte_count(value.value, count.value)))
        say(FindingKind::kValueTooWide);
    }
    if (fields.present >= 4) {
      std::string_view name = fields.text[3];
      std::memcpy(record.name.data(), name.data(), std::min(name.size(), record.name.size()));
      if (name.size() > kNameSizeV1)
        say(FindingKind::kNameCut);
      if (is_utf8_name(name))
        say(FindingKind::kNameUtf8);
    }
    handler.record(record);
  }

  // What follows from a UTF-16 source read as bytes goes unsaid.
  void say(FindingKind kind) {
    if (!utf16)
      handler.finding(Finding{kind, line});
  }

  RecordHandler& handler;
  bool finished = false;
  std::uint64_t line;
  bool in_long_line = false;
  // In the pieces of a comment line after its first.
  bool in_comment = false;
  bool utf16 = false;
  LineSplitter<kTextListPieceLimit> lines;
};

TextListReader::TextListReader(RecordHandler& handler) : TextListReader(new (std::nothrow) State(handler, {})) {}

TextListReader::TextListReader(State* state) : state_(state) {}

TextListPartReader::TextListPartReader(RecordHandler& handler, const TextListStart& start)
    : TextListReader(new (std::nothrow) State(handler, start)) {}

TextListReader::~TextListReader() { delete state_; }

// Flattened: the splitting of lines is folded into the loop, which runs once
// for every line.
[[gnu::flatten]] ReadStatus TextListReader::feed(ByteView bytes) {
  if (state_ == nullptr)
    return ReadStatus::kOutOfMemory;
  if (state_->finished)
    return ReadStatus::kAfterFinish;
  state_->lines.feed(chars_of(bytes), *state_);
  return ReadStatus::kReading;
}

ReadStatus TextListReader::finish() {
  if (state_ == nullptr)
    return ReadStatus::kOutOfMemory;
  if (state_->finished)
    return ReadStatus::kAfterFinish;
  state_->finished = true;
  state_->lines.finish(*state_);
  return ReadStatus::kFinished;
}

}  // namespace v1
}  // namespace chtconv
