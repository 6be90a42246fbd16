#include "driver/dispatch_file.h"

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "driver/given_names.h"
#include "platform/threads/executor.h"

namespace {

ConversionStatus convert(FileSystem& files, EventSink& events, const ConversionPlan& plan) {
  switch (plan.kind) {
    case Conversion::kExport: return export_cheat_file(files, events, plan.exported);
    case Conversion::kTextImport: return import_text_list(files, events, plan.imported);
    case Conversion::kWorkImport: return import_work_file(files, events, plan.imported);
    case Conversion::kNone: break;
  }
  return ConversionStatus::kAbsent;
}

// What the conversion named survives a power cut from here on; the folder
// of both outputs of an export is flushed once for the two.  A name that
// may not is a file not written, reported after the conversion's other
// events (a backup's, made durable before its target is written, the
// import has reported itself).
ConversionStatus make_durable(GivenNames& given, EventSink& events, ConversionStatus status) {
  given.make_names_durable();
  for (const std::string& name : given.not_durable())
    events.report(write_error(name));
  return given.not_durable().empty() ? status : first_failure(status, ConversionStatus::kWriteFailed);
}

}  // namespace

ConversionStatus run_conversion(FileSystem& files, EventSink& events, const ConversionPlan& plan) {
  GivenNames given(files, false);
  return make_durable(given, events, convert(given, events, plan));
}

ConversionStatus run_conversion_alone(FileSystem& files, EventSink& events, const ConversionPlan& plan) {
  // The old files the conversions before replaced are freed first, so
  // that it finds their room free, as it would after them one by one (a
  // full disk).
  if (WorkerPool* closes = lane_of(files, &Executor::closes))
    closes->wait_until_idle();
  GivenNames given(files, true);
  ConversionStatus status = make_durable(given, events, convert(given, events, plan));
  events.flush();
  return status;
}
