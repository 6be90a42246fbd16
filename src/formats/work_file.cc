#include "formats/work_file.h"

#include <algorithm>
#include <cstring>

#include "formats/cheat_name.h"
#include "formats/number_reading.h"
#include "formats/text_writing.h"

namespace {

constexpr std::string_view kSeparator = "#-------------------------------";

char* write_line(char* out, std::string_view text, std::string_view line_end) {
  return write_line_end(write_bytes(out, text), line_end);
}

char* write_block_head(char* out, const BlockIndex& index, std::string_view line_end) {
  out = write_line(out, kSeparator, line_end);
  out = write_bytes(out, "#cheat ");
  // The whole array, in moves of fixed size; the end is set behind the text.
  std::memcpy(out, index.text.data(), index.text.size());
  out = write_line_end(out + index.length, line_end);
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

char char_at(std::string_view line, std::size_t index) { return index < line.size() ? line[index] : '\0'; }

std::string_view value_text(const WorkFileCycle& cycle) { return {cycle.value_text.data(), cycle.value_length}; }

void take_name_line(WorkFileCycle& cycle, std::string_view line) {
  cycle.record = CheatRecordV1();
  std::size_t length = std::min(line.size(), kNameSizeV1);
  std::memcpy(cycle.record.name.data(), line.data(), length);
  // Only the bytes copied can be CR or LF; the rest of the field is zero.
  for (std::size_t i = 0; i < length; ++i) {
    char c = cycle.record.name[i];
    cycle.record.name[i] = (c == '\r' || c == '\n') ? '\0' : c;
  }
  trim_name_tail(cycle.record.name);
}

void take_flags_line(WorkFileCycle& cycle, std::string_view line) {
  CheatRecordV1& record = cycle.record;
  char hex_flag = char_at(line, 1);
  record.option = static_cast<std::int8_t>(flag_byte(char_at(line, 0)));
  record.hex_view = static_cast<std::int8_t>(flag_byte(hex_flag));
  record.width_code = static_cast<std::int8_t>(flag_byte(char_at(line, 2)));
  record.reserved_end = 0;
  // Hexadecimal exactly when the record is shown in hexadecimal, as the
  // writer chose the form.
  std::optional<std::uint32_t> value =
      hex_flag == '1' ? read_hexadecimal(value_text(cycle)) : read_decimal(value_text(cycle));
  record.value = static_cast<std::int32_t>(value.value_or(0));
}

}  // namespace

std::string work_file_head(std::int32_t version, std::string_view cheat_file_name) {
  std::string head = version == 0 ? "#VER0\n" : "#VER1\n";
  head.append("#cht=");
  head.append(cheat_file_name);
  head += '\n';
  return head;
}

std::string work_file_tail() {
  std::string tail(kSeparator);
  tail.append("\n#EOF\n");
  return tail;
}

BlockIndex block_index(std::int32_t index, std::int32_t total) {
  BlockIndex block;
  char* out = write_decimal(block.text.data(), index);
  block.digits = static_cast<std::size_t>(out - block.text.data());
  *out++ = '/';
  out = write_decimal(out, total);
  block.length = static_cast<std::size_t>(out - block.text.data());
  return block;
}

void count_up(BlockIndex& index) {
  std::size_t i = index.digits;
  while (i > 0 && index.text[i - 1] == '9')
    index.text[--i] = '0';
  if (i > 0) {
    ++index.text[i - 1];
    return;
  }
  // 99 becomes 100: one digit more in front.
  std::memmove(index.text.data() + 1, index.text.data(), index.length);
  index.text[0] = '1';
  ++index.digits;
  ++index.length;
}

char* render_work_block(char* out, const CheatRecordV0& record, const BlockIndex& index, std::string_view line_end) {
  out = write_block_head(out, index, line_end);
  out = write_name_and_address(out, record.name, record.address, line_end);
  out = write_line_end(write_value(out, record.value, record.hex_view, 2), line_end);
  out = write_decimal(out, record.option);
  out = write_decimal(out, record.hex_view);
  // A VER0 value is always one byte wide: its width digit is 0.
  *out++ = '0';
  return write_line_end(out, line_end);
}

char* render_work_block(char* out, const CheatRecordV1& record, const BlockIndex& index, std::string_view line_end) {
  out = write_block_head(out, index, line_end);
  out = write_name_and_address(out, record.name, record.address, line_end);
  auto value = static_cast<std::uint32_t>(record.value);
  out = write_line_end(write_value(out, value, record.hex_view, value_digits(record.width_code)), line_end);
  out = write_decimal(out, record.option);
  out = write_decimal(out, record.hex_view);
  out = write_decimal(out, record.width_code);
  return write_line_end(out, line_end);
}

bool take_work_file_line(WorkFileCycle& cycle, std::string_view piece, std::string_view line) {
  if (!line.empty() && line[0] == '#')
    return false;
  switch (cycle.position) {
    case WorkFilePosition::kName:
      take_name_line(cycle, line);
      cycle.position = WorkFilePosition::kAddress;
      return false;
    case WorkFilePosition::kAddress:
      cycle.record.address = static_cast<std::int32_t>(read_decimal(line).value_or(0));
      cycle.position = WorkFilePosition::kValue;
      return false;
    case WorkFilePosition::kValue:
      cycle.value_length = std::min(line.size(), kValueTextLimit);
      std::memcpy(cycle.value_text.data(), line.data(), cycle.value_length);
      cycle.position = WorkFilePosition::kFlags;
      return false;
    case WorkFilePosition::kFlags:
      // The flags are the piece's first three bytes as read, a zero byte
      // among them included.
      take_flags_line(cycle, piece);
      cycle.position = WorkFilePosition::kName;
      return true;
  }
  return false;
}

// Flattened: the line reader's common case is folded into the loop, which
// runs once for every line.
[[gnu::flatten]] void read_work_file_records(InputFile& source, const RecordSink& sink) {
  LineReader<kWorkFilePieceLimit> lines(source);
  // The first piece is the version line's; what it says does not matter.
  lines.next();
  WorkFileCycle cycle;
  for (LinePiece piece = lines.next(); !piece.bytes.empty(); piece = lines.next()) {
    if (take_work_file_line(cycle, piece.bytes, piece.seen))
      sink(cycle.record);
  }
}
