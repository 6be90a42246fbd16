#include "convert/import_work_file.h"

#include <chtconv/work_file.h>

#include "convert/import_records.h"
#include "convert/windowed_parse.h"

namespace {

// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;

}  // namespace

ConversionStatus import_work_file(FileSystem& files, EventSink& events, const ImportNames& names) {
  events.report(work_import_progress(names.source.shown, names.target));
  // Before it reads: a source that is a pipe or a device may keep it
  // waiting, or never end.
  events.flush();
  return import_records(files, events, names, kProvisionalCount, read_work_file_in_windows);
}
