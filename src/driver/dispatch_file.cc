#include "driver/dispatch_file.h"

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "driver/file_name.h"

namespace {

SourceName source_name(std::string_view name) {
  SourceName source{std::string(name), std::string(name)};
  upper_case_ascii_from(source.shown, stem_length(name));
  return source;
}

}  // namespace

Conversion conversion_for(std::string_view name) {
  std::string extension(name.substr(stem_length(name)));
  upper_case_ascii_from(extension, 0);
  if (extension.starts_with(".CHT"))
    return Conversion::kExport;
  if (extension.starts_with(".TXT"))
    return Conversion::kTextImport;
  if (extension.starts_with(".WRK"))
    return Conversion::kWorkImport;
  return Conversion::kNone;
}

// The target's extension is lower case.
std::string import_target(std::string_view name) { return std::string(name.substr(0, stem_length(name))) + ".cht"; }

bool dispatch_file(FileSystem& files, std::string_view name) {
  Conversion conversion = conversion_for(name);
  if (conversion == Conversion::kExport)
    export_cheat_file(files, source_name(name));
  else if (conversion == Conversion::kTextImport)
    import_text_list(files, source_name(name), import_target(name));
  else if (conversion == Conversion::kWorkImport)
    import_work_file(files, source_name(name), import_target(name));
  // What the conversion named survives a power cut from here on; the
  // folder of both outputs of an export is flushed once for the two.
  files.make_names_durable();
  return conversion != Conversion::kNone;
}
