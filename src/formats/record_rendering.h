// The renderers beneath append_work_file and append_text_list, a record at
// a time into room of a fixed size, which the program's export writes
// straight into its output buffers.  Not installed: a caller of the library
// appends whole files (whole_file.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chtconv/cheat_file.h"
#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

// as_exported (whole_file.h) in place, for a record the caller has just
// read and renders at once.
void make_exported(CheatRecordV0& record);
void make_exported(CheatRecordV1& record);

// The work file's version line and source line (render_work_file_head),
// and its separator and "#EOF", appended to out.
void append_work_file_head(std::string& out, std::int32_t version, std::string_view cheat_file_name, LineEnd line_end);
void append_work_file_tail(std::string& out, LineEnd line_end);

// Most bytes the separator and "#EOF" take with their line ends.
inline constexpr std::size_t kWorkFileTailMostBytes = 40;

// Renders the separator and "#EOF", each ended by a line end, into out.
// Returns the bytes written.
std::size_t render_work_file_tail(LineEnd line_end, std::span<char, kWorkFileTailMostBytes> out);

// The "i/N" of a block's index line, counted up as text from one block to
// the next, so that the export formats no number for it.
class BlockIndex {
 public:
  // index counts from 1.
  BlockIndex(std::int32_t index, std::int32_t total);
  // The index of the next block.
  void count_up();
  [[nodiscard]] std::string_view text() const { return {text_.data(), length_}; }

  // Bytes of text_, which a block's index line copies whole.
  static constexpr std::size_t kTextRoom = 24;

 private:
  std::array<char, kTextRoom> text_{};
  std::size_t digits_ = 0;  // of i
  std::size_t length_ = 0;
};

// Most bytes a rendered block takes, each line end and each line feed inside
// the name stored in two bytes.
inline constexpr std::size_t kWorkBlockMostBytes = 320;

// Renders the record's block into out; each line feed inside the name is
// written as a line end too, one final line feed of the name left out.
// Returns the bytes written.
std::size_t render_work_block(const CheatRecordV0& record, const BlockIndex& index, LineEnd line_end,
                              std::span<char, kWorkBlockMostBytes> out);
std::size_t render_work_block(const CheatRecordV1& record, const BlockIndex& index, LineEnd line_end,
                              std::span<char, kWorkBlockMostBytes> out);

// Most bytes a rendered line takes, its line end and line feeds inside the
// name stored in two bytes each.
inline constexpr std::size_t kTextLineMostBytes = 192;

// Renders the record's line into out; each line feed inside the name is
// written as a line end too, one final line feed of the name left out.
// Returns the bytes written.
std::size_t render_text_line(const CheatRecordV0& record, LineEnd line_end, std::span<char, kTextLineMostBytes> out);
std::size_t render_text_line(const CheatRecordV1& record, LineEnd line_end, std::span<char, kTextLineMostBytes> out);

}  // namespace v1
}  // namespace chtconv
