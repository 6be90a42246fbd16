#include "convert/export_cheat_file.h"

#include <algorithm>
#include <new>

#include "convert/messages.h"
#include "formats/cheat_name.h"
#include "formats/stored_text.h"
#include "formats/text_list.h"
#include "formats/work_file.h"
#include "platform/recorded_name.h"
#include "platform/replacing_file.h"

namespace {

std::string_view progress_tag(std::int32_t version, ExportTarget target) {
  if (target == ExportTarget::kTextList)
    return "txt ";
  return version == 0 ? "wrk0" : "wrk1";
}

// Each record is read, made ready and rendered straight into the output's
// buffer, its lines ended as text files store them; nothing is held.
template <typename Record>
void render_records(CheatFileReader& reader, ReplacingFile& output, ExportTarget target) {
  BlockIndex index = block_index(1, reader.records);
  Record record;
  while (next_record(reader, record)) {
    prepare_record(record);
    char* out = output.writable(std::max(kWorkBlockMostBytes, kTextLineMostBytes));
    if (out == nullptr)
      return;
    char* end = target == ExportTarget::kWorkFile ? render_work_block(out, record, index, kStoredLineEnd)
                                                  : render_text_line(out, record, kStoredLineEnd);
    output.advance(static_cast<std::size_t>(end - out));
    count_up(index);
  }
}

void export_to(const SourceName& source, ExportTarget target, std::string& output_name) {
  CheatFileReader reader;
  if (open_cheat_file(source.opened, reader) != CheatReadResult::kRead)
    return;
  std::int32_t version = reader.header.version;
  output_name = export_output_name(source.shown, version, target);
  print_export_progress(progress_tag(version, target), source.shown, output_name);

  ReplacingFile output;
  if (!output.create(output_name)) {
    print_write_error(output_name);
    return;
  }
  if (target == ExportTarget::kWorkFile)
    store_text(output, work_file_head(version, recorded_name(source.shown)));
  if (version == 0)
    render_records<CheatRecordV0>(reader, output, target);
  else
    render_records<CheatRecordV1>(reader, output, target);
  if (target == ExportTarget::kWorkFile)
    store_text(output, work_file_tail());
  // A source that fails part way leaves the old output in place.
  if (reader.input.failed()) {
    print_read_error(source.shown);
    return;
  }
  if (!output.commit(Durability::kWritten))
    print_write_error(output_name);
}

}  // namespace

std::string export_output_name(const std::string& shown_name, std::int32_t version, ExportTarget target) {
  std::string name = shown_name.substr(0, shown_name.size() - std::min<std::size_t>(4, shown_name.size()));
  name.append(version == 0 ? "__0" : "__1");
  name.append(target == ExportTarget::kWorkFile ? ".wrk" : ".txt");
  return name;
}

void fix_width_code(CheatRecordV1& record) {
  if (record.width_code >= 0 && record.width_code <= 4)
    return;
  auto value = static_cast<std::uint32_t>(record.value);
  int non_zero_bytes = 0;
  while (non_zero_bytes < 4 && ((value >> (8 * non_zero_bytes)) & 0xffu) != 0)
    ++non_zero_bytes;
  record.width_code = static_cast<std::int8_t>(non_zero_bytes - 1);
}

void prepare_record(CheatRecordV0& record) { trim_name_tail(record.name); }

void prepare_record(CheatRecordV1& record) {
  fix_width_code(record);
  trim_name_tail(record.name);
}

void export_cheat_file(const SourceName& source, ExportTarget target) {
  std::string output_name;
  try {
    export_to(source, target, output_name);
  } catch (const std::bad_alloc&) {
    // Without the memory it needs the output is not written; the files
    // already there stay, and the batch goes on.  Before the output is
    // named, it is the source that could not be read.
    if (output_name.empty())
      print_read_error(source.shown);
    else
      print_write_error(output_name);
  }
}
