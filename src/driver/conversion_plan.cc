#include "driver/conversion_plan.h"

#include "convert/backup.h"
#include "driver/file_name.h"

namespace {

Conversion conversion_kind(std::string_view extension) {
  if (extension.starts_with(".CHT"))
    return Conversion::kExport;
  if (extension.starts_with(".TXT"))
    return Conversion::kTextImport;
  if (extension.starts_with(".WRK"))
    return Conversion::kWorkImport;
  return Conversion::kNone;
}

}  // namespace

// The name is split once, here: its stem, and its extension upper-cased,
// which gives the kind, the name shown and an import's target.
ConversionPlan plan_conversion(std::string_view name) {
  ConversionPlan plan;
  const std::string_view stem = name.substr(0, stem_length(name));
  std::string extension(name.substr(stem.size()));
  upper_case_ascii_from(extension, 0);
  plan.kind = conversion_kind(extension);
  if (plan.kind == Conversion::kNone)
    return plan;
  SourceName source{std::string(name), std::string(stem).append(extension)};
  plan.reads.push_back(source.opened);
  if (plan.kind == Conversion::kExport) {
    plan.exported = export_names(source);
    for (const auto& version : plan.exported.outputs)
      plan.writes.insert(plan.writes.end(), version.begin(), version.end());
    return plan;
  }
  // The target's extension is lower case.
  std::string target = std::string(stem).append(".cht");
  plan.imported = ImportNames{source, target, backup_name(target)};
  plan.reads.push_back(target);
  plan.writes.push_back(target);
  plan.writes.push_back(plan.imported.backup);
  return plan;
}
