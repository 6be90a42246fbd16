#include "driver/dispatch_file.h"

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"

void run_conversion(FileSystem& files, const ConversionPlan& plan) {
  if (plan.kind == Conversion::kExport)
    export_cheat_file(files, plan.exported);
  else if (plan.kind == Conversion::kTextImport)
    import_text_list(files, plan.imported);
  else if (plan.kind == Conversion::kWorkImport)
    import_work_file(files, plan.imported);
  // What the conversion named survives a power cut from here on; the
  // folder of both outputs of an export is flushed once for the two.
  files.make_names_durable();
}

bool dispatch_file(FileSystem& files, std::string_view name) {
  ConversionPlan plan = plan_conversion(name);
  run_conversion(files, plan);
  return plan.kind != Conversion::kNone;
}
