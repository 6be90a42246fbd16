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
  SplitName split = split_name(name);
  plan.no_stem = split.no_stem;
  plan.kind = split.no_stem ? Conversion::kNone : conversion_kind(split.extension);
  if (plan.kind == Conversion::kNone)
    return plan;
  const std::string_view stem = split.stem;
  SourceName source{std::string(name), std::string(stem).append(split.extension)};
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
