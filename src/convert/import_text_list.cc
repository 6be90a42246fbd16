#include "convert/import_text_list.h"

#include "convert/import_records.h"
#include "convert/messages.h"
#include "convert/windowed_parse.h"

int import_text_list(FileSystem& files, const SourceName& source, const std::string& target) {
  print_text_import_progress(source.shown, target);
  return import_records(files, source, target, 0, read_text_list_in_windows);
}
