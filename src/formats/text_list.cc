#include "formats/text_list.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/cheat_name.h"
#include "formats/number_reading.h"
#include "formats/text_writing.h"

namespace {

constexpr int kAddressDigits = 4;

// The fields of a record line: cut at its first three '-'.  A field is
// present only when the '-' before it is there; the last present field runs
// to the end of the line, its line feed included.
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
// two, so that a short hand-typed value lines up with its width.
std::uint32_t read_zero_filled_value(std::string_view field, std::int8_t width_code) {
  auto target = static_cast<std::size_t>(std::max(2 * width_code + 2, 0));
  if (field.size() >= target)
    return read_hexadecimal(field).value_or(0);
  // At most 2 x 127 + 2 characters.
  std::array<char, 256> filled{};
  std::size_t zeros = target - field.size();
  std::fill_n(filled.begin(), zeros, '0');
  std::copy(field.begin(), field.end(), filled.begin() + static_cast<std::ptrdiff_t>(zeros));
  return read_hexadecimal({filled.data(), target}).value_or(0);
}

char* write_address_and_count(char* out, std::int32_t address, int byte_count) {
  out = write_hexadecimal(out, static_cast<std::uint32_t>(address), kAddressDigits);
  *out++ = '-';
  out = write_decimal(out, byte_count);
  *out++ = '-';
  return out;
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

char* render_text_line(char* out, const CheatRecordV0& record, std::string_view line_end) {
  out = write_address_and_count(out, record.address, 1);
  out = write_hexadecimal(out, record.value, 2);
  *out++ = '-';
  out = write_field_text(out, record.name, name_in_field(record.name), line_end);
  return write_line_end(out, line_end);
}

char* render_text_line(char* out, const CheatRecordV1& record, std::string_view line_end) {
  out = write_address_and_count(out, record.address, width_code_to_byte_count(record.width_code));
  // Twice as many digits at least as the width code: 0005 for code 2.
  out = write_hexadecimal(out, static_cast<std::uint32_t>(record.value), 2 * record.width_code);
  *out++ = '-';
  out = write_field_text(out, record.name, without_final_line_feed(name_in_field(record.name)), line_end);
  return write_line_end(out, line_end);
}

bool is_skipped_text_line(std::string_view line) {
  return line.empty() || line[0] == '\n' || line[0] == '\r' || line[0] == '#' || line[0] == ';';
}

CheatRecordV1 parse_text_line(std::string_view line) {
  CheatRecordV1 record;
  record.hex_view = 1;
  TextLineFields fields = cut_into_fields(line);
  record.address = static_cast<std::int32_t>(read_hexadecimal(fields.text[0]).value_or(0));
  if (fields.present >= 2)
    record.width_code = byte_count_to_width_code(read_decimal(fields.text[1]).value_or(0));
  if (fields.present >= 3)
    record.value = static_cast<std::int32_t>(read_zero_filled_value(fields.text[2], record.width_code));
  if (fields.present >= 4) {
    std::string_view name = without_final_line_feed(fields.text[3]);
    std::memcpy(record.name.data(), name.data(), std::min(name.size(), record.name.size()));
  }
  return record;
}

// Flattened: the line reader's common case is folded into the loop, which
// runs once for every line.
[[gnu::flatten]] void read_text_list_records(InputFile& source, const RecordSink& sink) {
  LineReader<kTextListPieceLimit> lines(source);
  for (LinePiece piece = lines.next(); !piece.bytes.empty(); piece = lines.next()) {
    if (!is_skipped_text_line(piece.seen))
      sink(parse_text_line(piece.seen));
  }
}
