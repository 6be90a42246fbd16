// What the fuzz targets share: a check that ends the run as libFuzzer
// reports a finding, and a handler that keeps what a reader of a text form
// gives.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>

// Ends the run the way libFuzzer reports a finding.
inline void fuzz_check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

using FuzzRead = chtconv::TextFormRead;

// What the reader gives for the text fed in chunks of chunk_size bytes (0:
// all at once), which the whole-file call gives too.
template <typename Reader>
FuzzRead fuzz_read(std::string_view text, std::size_t chunk_size = 0) {
  chtconv::TextFormCollector collect;
  Reader reader(collect);
  if (chunk_size == 0)
    chunk_size = text.size() + 1;
  for (std::size_t at = 0; at < text.size(); at += chunk_size)
    fuzz_check(reader.feed(chtconv::bytes_of(text.substr(at, chunk_size))) == chtconv::ReadStatus::kReading, "feed");
  fuzz_check(reader.finish() == chtconv::ReadStatus::kFinished, "finish");
  fuzz_check(reader.feed(chtconv::bytes_of(text)) == chtconv::ReadStatus::kAfterFinish, "nothing read after finish");
  return std::move(collect.read);
}

template <typename Reader>
chtconv::TextFormRead whole_read(chtconv::ByteView bytes) {
  if constexpr (std::is_same_v<Reader, chtconv::WorkFileReader>)
    return chtconv::read_work_file(bytes);
  else
    return chtconv::read_text_list(bytes);
}

// The same text read whole and in chunks of a size the text chooses gives
// the same records and findings.
template <typename Reader>
FuzzRead fuzz_read_both_ways(std::string_view text) {
  FuzzRead whole = fuzz_read<Reader>(text);
  std::size_t chunk = text.empty() ? 1 : static_cast<unsigned char>(text[0]) % 97 + 1;
  FuzzRead chunks = fuzz_read<Reader>(text, chunk);
  fuzz_check(chunks.records == whole.records, "chunks give the same records");
  fuzz_check(chunks.findings == whole.findings, "chunks give the same findings");
  fuzz_check(whole == whole_read<Reader>(chtconv::bytes_of(text)), "the whole-file call gives the same");
  return whole;
}
