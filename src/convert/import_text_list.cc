#include "convert/import_text_list.h"

#include "convert/import_records.h"
#include "convert/messages.h"
#include "convert/windowed_parse.h"

int import_text_list(FileSystem& files, const ImportNames& names) {
  print_text_import_progress(names.source.shown, names.target);
  return import_records(files, names, 0, read_text_list_in_windows);
}
