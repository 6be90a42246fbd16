// A text list of any bytes, read from memory whole and in chunks: the same
// records and findings both ways, each with the flags that every record of
// a text list carries.

#include <algorithm>
#include <cstdint>

#include <chtconv/text_list.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzRead read = fuzz_read_both_ways<chtconv::TextListReader>(text);
  fuzz_check(read.records.size() <= size, "a record needs a line");
  for (const chtconv::CheatRecordV1& record : read.records) {
    fuzz_check(record.option == 0 && record.hex_view == 1, "option 0, shown in hexadecimal");
    fuzz_check(record.reserved[0] == 0 && record.reserved[1] == 0 && record.reserved_end == 0, "reserved bytes zero");
  }
  auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const chtconv::Finding& finding : read.findings)
    fuzz_check(finding.line >= 1 && finding.line <= lines, "a finding names a line of the text");
  return 0;
}
