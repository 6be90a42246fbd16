// A work file of any bytes, read from memory whole and in chunks: the same
// records and findings both ways, each record well formed; and the fast
// reader of the windowed import gives the same record bytes and findings.

#include <algorithm>
#include <cstdint>

#include <chtconv/cheat_file.h>
#include <chtconv/work_file.h>

#include "formats/work_file_fast_reader.h"

#include "fuzz_support.h"

namespace {

// The fast reader's read of the text, fed in chunks of a size the text
// chooses, against the reader's.
void check_fast_reader(std::string_view text, const FuzzRead& read) {
  chtconv::EncodedRead fast;
  chtconv::WorkFileFastReader reader(fast, chtconv::WorkFileStart{});
  std::size_t chunk = text.size() < 2 ? text.size() + 1 : static_cast<unsigned char>(text[1]) * 7 + 1;
  for (std::size_t at = 0; at < text.size(); at += chunk)
    fuzz_check(reader.feed(chtconv::bytes_of(text.substr(at, chunk))) == chtconv::ReadStatus::kReading, "fast feed");
  fuzz_check(reader.finish() == chtconv::ReadStatus::kFinished, "fast finish");
  std::vector<unsigned char> records(read.records.size() * chtconv::kRecordV1Size);
  for (std::size_t i = 0; i < read.records.size(); ++i)
    chtconv::encode_record(read.records[i],
                           std::span(records).subspan(i * chtconv::kRecordV1Size).first<chtconv::kRecordV1Size>());
  fuzz_check(fast.records == records, "the fast reader gives the same record bytes");
  fuzz_check(fast.findings == read.findings, "the fast reader gives the same findings");
}

}  // namespace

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
  check_fast_reader(text, read);
  return 0;
}
