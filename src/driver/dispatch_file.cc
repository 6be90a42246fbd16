#include "driver/dispatch_file.h"

#include <string>

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "driver/file_name.h"

namespace {

bool convert(FileSystem& files, std::string_view name) {
  std::size_t stem = stem_length(name);
  SourceName source{std::string(name), std::string(name)};
  upper_case_ascii_from(source.shown, stem);
  std::string_view extension = std::string_view(source.shown).substr(stem);
  if (extension.starts_with(".CHT")) {
    export_cheat_file(files, source);
    return true;
  }
  // The stem keeps the case it came in; the target's extension is lower case.
  std::string target = source.opened.substr(0, stem) + ".cht";
  if (extension.starts_with(".TXT")) {
    import_text_list(files, source, target);
    return true;
  }
  if (extension.starts_with(".WRK")) {
    import_work_file(files, source, target);
    return true;
  }
  return false;
}

}  // namespace

bool dispatch_file(FileSystem& files, std::string_view name) {
  bool recognised = convert(files, name);
  // What the conversion named survives a power cut from here on; the
  // folder of both outputs of an export is flushed once for the two.
  files.make_names_durable();
  return recognised;
}
