#include "convert/import_text_list.h"

#include "convert/import_frame.h"
#include "convert/messages.h"
#include "formats/text_list.h"
#include "platform/text_stream.h"

void read_text_list_records(InputFile& source, const RecordSink& sink) {
  TextPieces pieces;
  for (std::string_view piece; !(piece = next_text_piece(source, kTextListPieceLimit, pieces)).empty();) {
    std::string_view line = line_as_seen(piece, pieces);
    if (!is_skipped_text_line(line))
      sink(parse_text_line(line));
  }
}

int import_text_list(FileSystem& files, const SourceName& source, const std::string& target) {
  print_text_import_progress(source.shown, target);
  return import_records(files, source, target, 0, read_text_list_records);
}
