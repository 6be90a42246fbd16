// What tests and fuzz targets use to look at records whole, beside the
// streaming readers and renderers the program uses: a cheat file read into
// memory, records from and to their byte arrays, a record's text-list line
// and work-file block as strings, and the records and findings of a text
// form held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/text_form.h>
#include <chtconv/whole_file.h>

namespace chtconv {
// How a test shows a finding that it did not expect.
void PrintTo(const Finding& finding, std::ostream* out);
}  // namespace chtconv

using chtconv::CheatHeader;
using chtconv::CheatRecordV0;
using chtconv::CheatRecordV1;
using chtconv::Finding;
using chtconv::FindingKind;
using chtconv::kHeaderSize;
using chtconv::kNameSizeV0;
using chtconv::kNameSizeV1;
using chtconv::kRecordV0Size;
using chtconv::kRecordV1Size;

using HeaderBytes = std::array<unsigned char, kHeaderSize>;
using RecordV0Bytes = std::array<unsigned char, kRecordV0Size>;
using RecordV1Bytes = std::array<unsigned char, kRecordV1Size>;

CheatRecordV0 decode_record_v0(const RecordV0Bytes& bytes);
CheatRecordV1 decode_record_v1(const RecordV1Bytes& bytes);
RecordV1Bytes encode_record_v1(const CheatRecordV1& record);

// The record's text-list line without its line feed.
std::string format_text_line(const CheatRecordV0& record);
std::string format_text_line(const CheatRecordV1& record);

// The record's text-list line, or its work-file block, with line feeds for
// line ends, appended to out.
void append_text_line(std::string& out, const CheatRecordV0& record);
void append_text_line(std::string& out, const CheatRecordV1& record);
void append_work_block(std::string& out, const CheatRecordV0& record, std::int32_t index, std::int32_t total);
void append_work_block(std::string& out, const CheatRecordV1& record, std::int32_t index, std::int32_t total);

// The work file's version and source lines, and its last two lines, with
// line feeds for line ends.
std::string work_file_head(std::int32_t version, std::string_view cheat_file_name);
std::string work_file_tail();

// What a reader of a text form gives for the bytes, fed in chunks of
// chunk_size bytes (0: all at once).
using TextRead = chtconv::TextFormRead;
TextRead read_work_file_text(std::string_view text, std::size_t chunk_size = 0);
TextRead read_text_list_text(std::string_view text, std::size_t chunk_size = 0);
