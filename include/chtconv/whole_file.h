// Whole files in one call each: a cheat file decoded into a value and
// encoded back, its two text forms rendered as the export writes them, and
// either text form read into its records and findings.  These calls stand
// on the record functions of cheat_file.h and the streaming readers of
// work_file.h and text_list.h.
//
// Every input is bytes held by the caller (ByteView; bytes_of() views a
// string as such); every result is a value, and the renderers append to a
// string of the caller's.  They open no file and keep nothing between
// calls.  What they may throw is std::bad_alloc, when memory runs out.
//
// A program that changes a value of a work file and writes the cheat file:
//
//   chtconv::TextFormRead read = chtconv::read_work_file(chtconv::bytes_of(text));
//   read.records.at(0).value = 99;
//   std::vector<unsigned char> cht = chtconv::encode_cheat_file(chtconv::cheat_file_of(read.records));
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chtconv/api.h"
#include "chtconv/cheat_file.h"
#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

// What a decoded cheat file is, beside its records.
enum class CheatFileStatus {
  kWhole,           // the header and every record its count names
  kNotACheatFile,   // fewer bytes than a header: read as if the missing bytes were zero, as the export reads it
  kUnknownVersion,  // a version other than 0 and 1: its records cannot be read, and none are given
  kFewerRecords,    // fewer whole records than the count names: those present are given
};

// A cheat file as values: its header and the records of its version (VER0
// records in records_v0, VER1 records in records_v1; the other stays empty).
struct CheatFile {
  CheatHeader header;
  std::vector<CheatRecordV0> records_v0;
  std::vector<CheatRecordV1> records_v1;
  CheatFileStatus status = CheatFileStatus::kWhole;

  bool operator==(const CheatFile&) const = default;
};

// The header and the whole records the bytes hold, at most `count` of them;
// memory is taken only for records present.  Bytes past the last whole
// record are not looked at.
[[nodiscard]] CHTCONV_API CheatFile decode_cheat_file(ByteView bytes);

// A VER1 cheat file of the records, as the imports write it.
[[nodiscard]] CHTCONV_API CheatFile cheat_file_of(std::vector<CheatRecordV1> records);

// The file's bytes: its header with the count of the records of its
// version (a count of zero or less kept where there are none), then those
// records.  A file of another version gives its header alone, with no
// count above zero; the status is not looked at.  A file decoded whole
// encodes to its bytes again, up to the end of its last record.
[[nodiscard]] CHTCONV_API std::vector<unsigned char> encode_cheat_file(const CheatFile& file);
// The same into a buffer of the caller's, of encoded_size(file) bytes at
// least: the bytes written, or none (0) when out is smaller.
[[nodiscard]] CHTCONV_API std::size_t encoded_size(const CheatFile& file);
[[nodiscard]] CHTCONV_API std::size_t encode_cheat_file(const CheatFile& file, std::span<unsigned char> out);

// What the export does to a record before it renders it: the name's tail
// trimmed (trim_name_tail) and, for VER1, a width code outside 0 to 4
// replaced by one less than the number of consecutive non-zero bytes of the
// value from its lowest.
[[nodiscard]] CHTCONV_API CheatRecordV0 as_exported(const CheatRecordV0& record);
[[nodiscard]] CHTCONV_API CheatRecordV1 as_exported(const CheatRecordV1& record);

// The file's work file and its text list as the export writes them, its
// records as_exported(), appended to out.  A VER0 file gives a VER0 work
// file.  shown_name is the name for the work file's "#cht=" line, as the
// bytes it is to hold (the program writes the cheat file's name as it was
// given, in CP932).  A file of an unknown version gives nothing, as the
// export writes nothing for it.
CHTCONV_API void append_work_file(std::string& out, const CheatFile& file, std::string_view shown_name,
                                  LineEnd line_end = LineEnd::kCrLf);
CHTCONV_API void append_text_list(std::string& out, const CheatFile& file, LineEnd line_end = LineEnd::kCrLf);

// What a reader of a text form gives for a whole source.
struct TextFormRead {
  std::vector<CheatRecordV1> records;
  std::vector<Finding> findings;

  bool operator==(const TextFormRead&) const = default;
};

// A handler that keeps what a reader hands it, for a caller that feeds a
// reader of work_file.h or text_list.h itself.
class TextFormCollector final : public RecordHandler {
 public:
  void record(const CheatRecordV1& record) override { read.records.push_back(record); }
  void finding(const Finding& finding) override { read.findings.push_back(finding); }

  TextFormRead read;
};

// A whole work file or text list read as the imports read it.
[[nodiscard]] CHTCONV_API TextFormRead read_work_file(ByteView bytes);
[[nodiscard]] CHTCONV_API TextFormRead read_text_list(ByteView bytes);

}  // namespace v1
}  // namespace chtconv
