#include "convert/import_text_list.h"

#include "convert/import_records.h"
#include "convert/windowed_parse.h"

ConversionStatus import_text_list(FileSystem& files, EventSink& events, const ImportNames& names) {
  events.report(text_import_progress(names.source.shown, names.target));
  // Before it reads: a source that is a pipe or a device may keep it
  // waiting, or never end.
  events.flush();
  return import_records(files, events, names, 0, read_text_list_in_windows);
}
