// The blocks of a work file in the exact form the export writes them, with
// CR LF line ends, decoded without the general reader: each line's length
// and bytes are checked against that form, and anything else is left to
// the general reader.  Not installed: the program's windowed import reads
// with it.
//
// A block so decoded gives what the general reader gives for it when the
// block begins where that reader stands between blocks in step at a line
// start: one record and no finding.  It is taken only when the separator
// line after it is among the bytes too, since only a separator that
// follows ends the block in step: then the reader stands between blocks
// again after it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace chtconv {
inline namespace v1 {

// The separator line as the export writes it.
inline constexpr std::string_view kCanonicalSeparatorLine = "#-------------------------------\r\n";
// Lines of a block: separator, "#cheat i/N", separator, name, address,
// value, flags.
inline constexpr std::size_t kBlockLines = 7;

struct CanonicalRun {
  // Bytes decoded: whole blocks, each followed among the bytes by a
  // separator line, where the first block not decoded begins.
  std::size_t bytes = 0;
  std::size_t blocks = 0;
};

// Decodes the blocks at the start of the bytes while they are in the
// export's form, appending each record's VER1 bytes to records.  The
// bytes begin where the reader stands between blocks in step.
CanonicalRun decode_canonical_blocks(std::span<const char> bytes, std::vector<unsigned char>& records);

}  // namespace v1
}  // namespace chtconv
