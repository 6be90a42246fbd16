#include "convert/import_work_file.h"

#include "convert/make_backup.h"
#include "formats/cheat_file.h"
#include "formats/work_file.h"
#include "platform/console_texts.h"
#include "platform/input_file.h"
#include "platform/text_stream.h"

namespace {
// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;
}  // namespace

int import_work_file(const SourceName& source, const std::string& target) {
  print_work_import_progress(source.shown, target);
  if (!make_backup(target))
    return -1;
  InputFile input;
  if (!input.open(source.opened, StreamMode::kText)) {
    print_read_error(source.shown);
    return -1;
  }
  CheatFileWriter output;
  if (!output.create(target, kProvisionalCount)) {
    print_write_error(target);
    return -1;
  }
  std::string spill;
  // The first line is the version line; what it says does not matter.
  read_text_piece(input, kWorkFilePieceLimit, spill);
  WorkFileCycle cycle;
  for (std::string_view piece; !(piece = read_text_piece(input, kWorkFilePieceLimit, spill)).empty();) {
    if (take_work_file_line(cycle, piece))
      output.write_record(cycle.record);
  }
  if (input.failed()) {
    print_read_error(source.shown);
    return -1;
  }
  if (!output.finish()) {
    print_write_error(target);
    return -1;
  }
  return 0;
}
