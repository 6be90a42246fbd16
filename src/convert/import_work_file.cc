#include "convert/import_work_file.h"

#include "convert/import_frame.h"
#include "convert/messages.h"
#include "formats/work_file.h"
#include "platform/text_stream.h"

namespace {

// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;

}  // namespace

void read_work_file_records(InputFile& source, const RecordSink& sink) {
  TextPieces pieces;
  // The first line is the version line; what it says does not matter.
  read_text_piece(source, kWorkFilePieceLimit, pieces);
  WorkFileCycle cycle;
  for (std::string_view piece; !(piece = next_text_piece(source, kWorkFilePieceLimit, pieces)).empty();) {
    if (take_work_file_line(cycle, piece, line_as_seen(piece, pieces)))
      sink(cycle.record);
  }
}

int import_work_file(FileSystem& files, const SourceName& source, const std::string& target) {
  print_work_import_progress(source.shown, target);
  return import_records(files, source, target, kProvisionalCount, read_work_file_records);
}
