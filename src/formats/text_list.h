// The text list: one line per cheat, "address-bytes-value-name", with the
// address and the value in lower-case hexadecimal and the width of the value
// as a byte count.  No header, no trailer; a person may add comment lines
// (beginning with '#' or ';') and empty lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cheat_file.h"
#include "formats/record_sink.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"

// 0 -> 1, 1 -> 2, 2 -> 4, 3 -> 3, 4 -> 5, -1 -> 0: one more than the code,
// with 3 and 4 exchanged.
int width_code_to_byte_count(std::int8_t width_code);

// The inverse for the counts above; any other count n gives the low eight
// bits of n - 1 as a signed byte.
std::int8_t byte_count_to_width_code(std::uint32_t byte_count);

// Most bytes a rendered line takes, its line end and line feeds inside the
// name stored in two bytes each.
constexpr std::size_t kTextLineMostBytes = 192;

// The record's line followed by line_end, written at out; each line feed
// inside the name is written as line_end too.  Returns the end.
char* render_text_line(char* out, const CheatRecordV0& record, std::string_view line_end);
char* render_text_line(char* out, const CheatRecordV1& record, std::string_view line_end);

// A piece as read is seen up to its first zero byte, as in a zero-terminated
// buffer.  Such a line is skipped when it is empty or begins with a line
// feed, a carriage return, '#' or ';'.
bool is_skipped_text_line(std::string_view line);

// Every line that is not skipped gives exactly one record, whatever it holds.
CheatRecordV1 parse_text_line(std::string_view line);

// The records of a source opened in text mode, in order, each handed to
// the sink as it is read.
void read_text_list_records(InputFile& source, const RecordSink& sink);
