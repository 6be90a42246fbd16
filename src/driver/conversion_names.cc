#include "driver/conversion_names.h"

#include "convert/export_cheat_file.h"
#include "driver/dispatch_file.h"
#include "driver/file_name.h"

ConversionNames conversion_names(std::string_view name) {
  ConversionNames names;
  Conversion conversion = conversion_for(name);
  if (conversion == Conversion::kNone)
    return names;
  names.reads.emplace_back(name);
  if (conversion == Conversion::kExport) {
    std::string shown(name);
    upper_case_ascii_from(shown, stem_length(name));
    for (std::int32_t version : {0, 1}) {
      for (ExportTarget target : {ExportTarget::kWorkFile, ExportTarget::kTextList})
        names.writes.push_back(export_output_name(shown, version, target));
    }
    return names;
  }
  std::string target = import_target(name);
  names.reads.push_back(target);
  names.writes.push_back(target);
  names.writes.push_back(target + ".bak");
  return names;
}
