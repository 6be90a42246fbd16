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
  if (!input.open(source.opened)) {
    print_read_error(source.shown);
    return -1;
  }
  CheatFileWriter output;
  if (!output.create(target, kProvisionalCount)) {
    print_write_error(target);
    return -1;
  }
  char piece[kWorkFilePieceLimit];
  // The first line is the version line; what it says does not matter.
  read_text_piece(input, piece, kWorkFilePieceLimit);
  WorkFileCycle cycle;
  while (std::size_t length = read_text_piece(input, piece, kWorkFilePieceLimit)) {
    if (take_work_file_line(cycle, std::string_view(piece, length)))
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
