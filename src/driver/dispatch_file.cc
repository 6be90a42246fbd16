#include "driver/dispatch_file.h"

#include <string_view>

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "driver/file_name.h"

namespace {

int convert(FileSystem& files, std::string& name, std::size_t stem_length) {
  SourceName source{name, {}};
  upper_case_ascii_from(name, stem_length);
  source.shown = name;
  std::string_view extension = std::string_view(name).substr(stem_length);
  if (extension.starts_with(".CHT")) {
    export_cheat_file(files, source, ExportTarget::kWorkFile);
    export_cheat_file(files, source, ExportTarget::kTextList);
    return 1;
  }
  // The stem keeps the case it came in; the target's extension is lower case.
  std::string target = name.substr(0, stem_length) + ".cht";
  if (extension.starts_with(".TXT")) {
    import_text_list(files, source, target);
    return 1;
  }
  if (extension.starts_with(".WRK")) {
    import_work_file(files, source, target);
    return 1;
  }
  return 0;
}

}  // namespace

int dispatch_file(FileSystem& files, std::string& name, std::size_t stem_length) {
  int recognised = convert(files, name, stem_length);
  // What the conversion named survives a power cut from here on; the
  // folder of both outputs of an export is flushed once for the two.
  files.make_names_durable();
  return recognised;
}
