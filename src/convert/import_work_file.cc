#include "convert/import_work_file.h"

#include <chtconv/work_file.h>

#include "convert/import_records.h"
#include "convert/messages.h"
#include "convert/windowed_parse.h"

namespace {

// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;

}  // namespace

int import_work_file(FileSystem& files, const ImportNames& names) {
  print_work_import_progress(names.source.shown, names.target);
  return import_records(files, names, kProvisionalCount, read_work_file_in_windows);
}
