#include "formats/work_file.h"

#include <algorithm>
#include <cstring>

#include "formats/cheat_name.h"
#include "formats/number_reading.h"
#include "formats/number_writing.h"
#include "platform/text_stream.h"

namespace {

constexpr std::string_view kSeparator = "#-------------------------------\n";

void append_block_head(std::string& out, std::int32_t index, std::int32_t total) {
  out.append(kSeparator);
  out.append("#cheat ");
  append_decimal(out, index);
  out += '/';
  append_decimal(out, total);
  out += '\n';
  out.append(kSeparator);
}

void append_name_and_address(std::string& out, std::string_view name, std::int32_t address) {
  // One final line feed of the name is left out, so that it does not add
  // an empty line that would shift the reader's cycle.
  out.append(without_final_line_feed(name));
  out += '\n';
  append_decimal(out, address);
  out += '\n';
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

std::uint8_t flag_byte(char c) { return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - '0'); }

char char_at(std::string_view line, std::size_t index) { return index < line.size() ? line[index] : '\0'; }

void take_name_line(WorkFileCycle& cycle, std::string_view line) {
  cycle.record = CheatRecordV1();
  std::size_t length = std::min(line.size(), kNameSizeV1);
  std::memcpy(cycle.record.name.data(), line.data(), length);
  for (char& c : cycle.record.name) {
    if (c == '\r' || c == '\n')
      c = '\0';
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
      hex_flag == '1' ? read_hexadecimal(cycle.value_text) : read_decimal(cycle.value_text);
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
  tail.append("#EOF\n");
  return tail;
}

void append_work_block(std::string& out, const CheatRecordV0& record, std::int32_t index, std::int32_t total) {
  append_block_head(out, index, total);
  append_name_and_address(out, name_in_field(record.name), record.address);
  if (record.hex_view == 1) {
    out.append("0x");
    append_hexadecimal(out, record.value, 2);
  } else {
    append_decimal(out, record.value);
  }
  out += '\n';
  // A VER0 value is always one byte wide: its width digit is 0.
  append_decimal(out, record.option);
  append_decimal(out, record.hex_view);
  out.append("0\n");
}

void append_work_block(std::string& out, const CheatRecordV1& record, std::int32_t index, std::int32_t total) {
  append_block_head(out, index, total);
  append_name_and_address(out, name_in_field(record.name), record.address);
  if (record.hex_view == 1) {
    out.append("0x");
    append_hexadecimal(out, static_cast<std::uint32_t>(record.value), value_digits(record.width_code));
  } else {
    append_decimal(out, record.value);
  }
  out += '\n';
  append_decimal(out, record.option);
  append_decimal(out, record.hex_view);
  append_decimal(out, record.width_code);
  out += '\n';
}

bool take_work_file_line(WorkFileCycle& cycle, std::string_view piece) {
  std::string_view line = line_as_seen(piece);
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
      cycle.value_text.assign(line.substr(0, kValueTextLimit));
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
