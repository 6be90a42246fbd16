#include "convert/import_text_list.h"

#include "convert/make_backup.h"
#include "formats/cheat_file.h"
#include "formats/text_list.h"
#include "platform/console_texts.h"
#include "platform/input_file.h"
#include "platform/text_stream.h"

int import_text_list(const SourceName& source, const std::string& target) {
  print_text_import_progress(source.shown, target);
  if (!make_backup(target))
    return -1;
  InputFile input;
  if (!input.open(source.opened, StreamMode::kText)) {
    print_read_error(source.shown);
    return -1;
  }
  CheatFileWriter output;
  if (!output.create(target, 0)) {
    print_write_error(target);
    return -1;
  }
  std::string spill;
  for (std::string_view piece; !(piece = read_text_piece(input, kTextListPieceLimit, spill)).empty();) {
    std::string_view line = line_as_seen(piece);
    if (!is_skipped_text_line(line))
      output.write_record(parse_text_line(line));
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
