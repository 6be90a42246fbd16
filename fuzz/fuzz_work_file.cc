// A work file of any bytes, read from memory whole and in chunks: the same
// records and findings both ways, each record well formed.

#include <algorithm>
#include <cstdint>

#include <chtconv/work_file.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzRead read = fuzz_read_both_ways<chtconv::WorkFileReader>(text);
  // A record takes four field lines after the first line, each at least a byte.
  fuzz_check(read.records.size() * 4 <= size, "records need their lines");
  for (const chtconv::CheatRecordV1& record : read.records) {
    fuzz_check(record.reserved[0] == 0 && record.reserved[1] == 0 && record.reserved_end == 0, "reserved bytes zero");
    fuzz_check(chtconv::record_name(record).find_first_of("\r\n") == std::string_view::npos, "no line end in a name");
  }
  auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const chtconv::Finding& finding : read.findings)
    fuzz_check(finding.line >= 1 && finding.line <= lines, "a finding names a line of the text");
  return 0;
}
