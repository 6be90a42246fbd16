#include "driver/dispatch_file.h"

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "convert/messages.h"
#include "driver/given_names.h"
#include "platform/console.h"
#include "platform/executor.h"

namespace {

void convert(FileSystem& files, const ConversionPlan& plan) {
  if (plan.kind == Conversion::kExport)
    export_cheat_file(files, plan.exported);
  else if (plan.kind == Conversion::kTextImport)
    import_text_list(files, plan.imported);
  else if (plan.kind == Conversion::kWorkImport)
    import_work_file(files, plan.imported);
}

// What the conversion named survives a power cut from here on; the folder
// of both outputs of an export is flushed once for the two.  A name that
// may not is a file not written, said after the conversion's other lines
// (a backup's, made durable before its target is written, the import has
// said itself).
void make_durable(GivenNames& given) {
  given.make_names_durable();
  for (const std::string& name : given.not_durable())
    print_write_error(name);
}

}  // namespace

void run_conversion(FileSystem& files, const ConversionPlan& plan) {
  GivenNames given(files, false);
  convert(given, plan);
  make_durable(given);
}

void run_conversion_alone(FileSystem& files, const ConversionPlan& plan) {
  // The old files the conversions before replaced are freed first, so
  // that it finds their room free, as it would after them one by one (a
  // full disk).
  if (WorkerPool* closes = lane_of(files, &Executor::closes))
    closes->wait_until_idle();
  GivenNames given(files, true);
  convert(given, plan);
  make_durable(given);
  flush_console();
}

bool dispatch_file(FileSystem& files, std::string_view name) {
  ConversionPlan plan = plan_conversion(name);
  run_conversion_alone(files, plan);
  return plan.kind != Conversion::kNone;
}
