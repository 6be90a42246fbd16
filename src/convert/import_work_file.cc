#include "convert/import_work_file.h"

#include "convert/import_records.h"
#include "convert/messages.h"
#include "convert/windowed_parse.h"

namespace {

// Stands in the header until the records are counted.
constexpr std::int32_t kProvisionalCount = -1;

}  // namespace

int import_work_file(FileSystem& files, const SourceName& source, const std::string& target) {
  print_work_import_progress(source.shown, target);
  return import_records(files, source, target, kProvisionalCount, read_work_file_in_windows);
}
