#include "driver/conversion_plan.h"

#include "convert/backup.h"
#include "driver/file_name.h"

namespace {

Conversion conversion_kind(std::string_view name) {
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

SourceName source_name(std::string_view name) {
  SourceName source{std::string(name), std::string(name)};
  upper_case_ascii_from(source.shown, stem_length(name));
  return source;
}

}  // namespace

ConversionPlan plan_conversion(std::string_view name) {
  ConversionPlan plan;
  plan.kind = conversion_kind(name);
  if (plan.kind == Conversion::kNone)
    return plan;
  SourceName source = source_name(name);
  plan.reads.push_back(source.opened);
  if (plan.kind == Conversion::kExport) {
    plan.exported = export_names(source);
    for (const auto& version : plan.exported.outputs)
      plan.writes.insert(plan.writes.end(), version.begin(), version.end());
    return plan;
  }
  // The target's extension is lower case.
  std::string target = std::string(name.substr(0, stem_length(name))) + ".cht";
  plan.imported = ImportNames{source, target, backup_name(target)};
  plan.reads.push_back(target);
  plan.writes.push_back(target);
  plan.writes.push_back(plan.imported.backup);
  return plan;
}
