#include "convert/import_text_list.h"

#include <chtconv/text_list.h>

#include "convert/import_records.h"
#include "convert/messages.h"

int import_text_list(FileSystem& files, const ImportNames& names) {
  print_text_import_progress(names.source.shown, names.target);
  return import_records(files, names, 0, feed_source<chtconv::TextListReader>);
}
