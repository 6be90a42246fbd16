#include "convert/import_work_file.h"

#include <chtconv/work_file.h>

#include "convert/import_records.h"
#include "convert/messages.h"

namespace {

// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;

}  // namespace

int import_work_file(FileSystem& files, const ImportNames& names) {
  print_work_import_progress(names.source.shown, names.target);
  // Read serially: in windows, the check of where each window stands in
  // the cycle of four costs more than the threads give (paired runs of a
  // million records: 0.138 s against 0.105 s serially).
  return import_records(files, names, kProvisionalCount, feed_source<chtconv::WorkFileReader>);
}
