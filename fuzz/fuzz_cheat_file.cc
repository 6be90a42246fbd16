// A cheat file of any bytes, from memory: its header and records decoded
// and encoded again give back their bytes; rendered as the export renders
// them, both text forms read back what went in, and a file of usual values
// gives no finding.

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/text_list.h>
#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>

#include "formats/name_encoding.h"
#include "fuzz_support.h"

namespace {

std::int8_t width_of(const chtconv::CheatRecordV0& /*record*/) { return 0; }
std::int8_t width_of(const chtconv::CheatRecordV1& record) { return record.width_code; }
std::int8_t option_of(const chtconv::CheatRecordV0& record) { return record.option; }
std::int8_t option_of(const chtconv::CheatRecordV1& record) { return record.option; }
std::uint32_t value_of(const chtconv::CheatRecordV0& record) { return record.value; }
std::uint32_t value_of(const chtconv::CheatRecordV1& record) { return static_cast<std::uint32_t>(record.value); }

bool one_digit(std::int8_t flag) { return flag >= 0 && flag <= 9; }

// A name that keeps to its line and is no comment.
template <typename Record>
bool plain_name(const Record& record) {
  std::string_view name = chtconv::record_name(record);
  return name.find_first_of("\r\n") == std::string_view::npos && (name.empty() || name[0] != '#');
}

// Option and hex display 0 or 1, a width code of 0 to 3 with a value that
// fits its width, a plain name that is CP932 or no UTF-8: what a file the export wrote from usual
// values holds.
template <typename Record>
bool usual(const Record& record) {
  if (width_of(record) < 0 || width_of(record) > 3)
    return false;
  int bytes = chtconv::width_code_to_byte_count(width_of(record));
  bool fits = bytes == 4 || value_of(record) >> (8 * bytes) == 0;
  return option_of(record) >= 0 && option_of(record) <= 1 && record.hex_view >= 0 && record.hex_view <= 1 && fits &&
         plain_name(record) && !chtconv::is_utf8_name(chtconv::record_name(record));
}

// What the export writes of the records.
template <typename Record>
void check_round_trips(const chtconv::CheatFile& file, const std::vector<Record>& decoded) {
  std::vector<Record> records;
  records.reserve(decoded.size());
  for (const Record& record : decoded)
    records.push_back(chtconv::as_exported(record));
  std::string work;
  std::string list;
  chtconv::append_work_file(work, file, "f.CHT");
  chtconv::append_text_list(list, file);
  FuzzRead from_work = fuzz_read_both_ways<chtconv::WorkFileReader>(work);
  FuzzRead from_list = fuzz_read_both_ways<chtconv::TextListReader>(list);
  if (!std::ranges::all_of(records, plain_name<Record>))
    return;
  fuzz_check(from_work.records.size() == records.size(), "every record back from the work file");
  fuzz_check(from_list.records.size() == records.size(), "every record back from the text list");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& record = records[i];
    fuzz_check(from_list.records[i].address == record.address, "text list keeps the address");
    fuzz_check(from_list.records[i].width_code == width_of(record), "text list keeps the width code");
    fuzz_check(static_cast<std::uint32_t>(from_list.records[i].value) == value_of(record), "text list keeps the value");
    const chtconv::CheatRecordV1& worked = from_work.records[i];
    fuzz_check(worked.address == record.address, "work file keeps the address");
    // The flags line is three digits only when each flag is one.
    if (one_digit(option_of(record)) && one_digit(record.hex_view) && one_digit(width_of(record))) {
      fuzz_check(worked.option == option_of(record) && worked.hex_view == record.hex_view, "work file keeps the flags");
      fuzz_check(worked.width_code == width_of(record), "work file keeps the width code");
      fuzz_check(static_cast<std::uint32_t>(worked.value) == value_of(record), "work file keeps the value");
    }
  }
  if (std::ranges::all_of(records, usual<Record>)) {
    fuzz_check(from_work.findings.empty(), "an exported work file of usual values gives no finding");
    fuzz_check(from_list.findings.empty(), "an exported text list of usual values gives no finding");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> bytes(data, size);
  chtconv::CheatFile file = chtconv::decode_cheat_file(bytes);
  if (file.status == chtconv::CheatFileStatus::kWhole) {
    std::vector<unsigned char> again = chtconv::encode_cheat_file(file);
    fuzz_check(again.size() <= size && std::ranges::equal(again, bytes.first(again.size())),
               "a whole cheat file decoded and encoded gives its bytes");
  }
  if (file.status == chtconv::CheatFileStatus::kUnknownVersion)
    return 0;
  std::size_t count = file.records_v0.size() + file.records_v1.size();
  fuzz_check(count <= static_cast<std::size_t>(std::max(file.header.count, 0)), "no more records than counted");
  if (file.header.version == 0)
    check_round_trips(file, file.records_v0);
  else
    check_round_trips(file, file.records_v1);
  return 0;
}
