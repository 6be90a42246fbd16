// A cheat file of any bytes, exported to both text forms, and both imported
// again: nothing may break, and what comes back must agree with what went in.

#include <algorithm>
#include <string>
#include <vector>

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "formats/cheat_name.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace {

std::int8_t width_of(const CheatRecordV0& /*record*/) { return 0; }
std::int8_t width_of(const CheatRecordV1& record) { return record.width_code; }
std::uint32_t value_of(const CheatRecordV0& record) { return record.value; }
std::uint32_t value_of(const CheatRecordV1& record) { return static_cast<std::uint32_t>(record.value); }

std::vector<CheatRecordV1> decode_records(const std::string& bytes) {
  std::vector<CheatRecordV1> records;
  for (std::size_t at = kHeaderSize; at + kRecordV1Size <= bytes.size(); at += kRecordV1Size) {
    CheatRecordV1 record;
    decode_record_v1(reinterpret_cast<const unsigned char*>(bytes.data()) + at, record);
    records.push_back(record);
  }
  return records;
}

// Whether every line of a rendered record stays one line: only a line feed
// inside a name (not a final one) splits it.
template <typename Record>
bool names_stay_on_their_lines(const std::vector<Record>& records) {
  return std::ranges::all_of(records, [](const Record& record) {
    return without_final_line_feed(name_in_field(record.name)).find('\n') == std::string_view::npos;
  });
}

template <typename Record>
void check_round_trips(const std::string& directory, std::int32_t version, std::vector<Record> records) {
  for (Record& record : records)
    prepare_record(record);
  std::string suffix = version == 0 ? "__0" : "__1";
  std::string work = take_file(directory + "/f" + suffix + ".wrk");
  std::string list = take_file(directory + "/f" + suffix + ".txt");
  fuzz_check(!work.empty(), "work file written");
  put_file(directory + "/w.wrk", reinterpret_cast<const std::uint8_t*>(work.data()), work.size());
  put_file(directory + "/t.txt", reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
  fuzz_check(import_work_file(
                 system_file_system(),
                 {{directory + "/w.wrk", directory + "/w.WRK"}, directory + "/w.cht", directory + "/w.cht.bak"}) == 0,
             "work import");
  fuzz_check(import_text_list(
                 system_file_system(),
                 {{directory + "/t.txt", directory + "/t.TXT"}, directory + "/t.cht", directory + "/t.cht.bak"}) == 0,
             "text import");
  std::string from_work = take_file(directory + "/w.cht");
  std::string from_list = take_file(directory + "/t.cht");
  std::uint32_t work_count = check_imported_cheat_file(from_work);
  std::uint32_t list_count = check_imported_cheat_file(from_list);
  if (!names_stay_on_their_lines(records))
    return;
  fuzz_check(work_count <= records.size(), "no more records back from the work file");
  fuzz_check(list_count == records.size(), "every record back from the text list");
  std::vector<CheatRecordV1> listed = decode_records(from_list);
  for (std::size_t i = 0; i < records.size(); ++i) {
    fuzz_check(listed[i].address == records[i].address, "text list keeps the address");
    fuzz_check(listed[i].width_code == width_of(records[i]), "text list keeps the width code");
    fuzz_check(static_cast<std::uint32_t>(listed[i].value) == value_of(records[i]), "text list keeps the value");
  }
  bool aligned = work_count == records.size();
  std::vector<CheatRecordV1> worked = decode_records(from_work);
  for (std::size_t i = 0; aligned && i < records.size(); ++i)
    fuzz_check(worked[i].address == records[i].address, "work file keeps the address");
}

// The cheat file as the export reads it, record by record.
struct ReadCheatFile {
  CheatReadResult result = CheatReadResult::kCannotOpen;
  CheatHeader header;
  std::vector<CheatRecordV0> records_v0;
  std::vector<CheatRecordV1> records_v1;
};

ReadCheatFile read_records(const std::string& path) {
  ReadCheatFile file;
  CheatFileReader reader;
  file.result = open_cheat_file(system_file_system(), path, reader);
  file.header = reader.header;
  CheatRecordV0 v0;
  while (file.result == CheatReadResult::kRead && reader.header.version == 0 && next_record(reader, v0))
    file.records_v0.push_back(v0);
  CheatRecordV1 v1;
  while (file.result == CheatReadResult::kRead && reader.header.version == 1 && next_record(reader, v1))
    file.records_v1.push_back(v1);
  if (file.result == CheatReadResult::kRead && reader.input.failed())
    file.result = CheatReadResult::kReadFailed;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string console;
  console.clear();
  hold_console(&console);
  const std::string& directory = fuzz_directory();
  std::string path = directory + "/f.cht";
  put_file(path, data, size);

  ReadCheatFile file = read_records(path);
  CheatReadResult result = file.result;
  std::size_t read = file.records_v0.size() + file.records_v1.size();
  if (result == CheatReadResult::kRead) {
    std::size_t record_size = file.header.version == 0 ? kRecordV0Size : kRecordV1Size;
    fuzz_check(read <= static_cast<std::size_t>(std::max(file.header.count, 0)), "no more records than counted");
    fuzz_check(read <= (size > kHeaderSize ? (size - kHeaderSize) / record_size : 0), "no more records than held");
  }

  SourceName source{path, directory + "/f.CHT"};
  export_cheat_file(system_file_system(), export_names(source));
  if (result == CheatReadResult::kRead) {
    if (file.header.version == 0)
      check_round_trips(directory, 0, file.records_v0);
    else
      check_round_trips(directory, 1, file.records_v1);
  }
  unlink(path.c_str());
  hold_console(nullptr);
  return 0;
}
