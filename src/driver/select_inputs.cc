#include "driver/select_inputs.h"

#include <cerrno>

#include "driver/batch.h"
#include "driver/dispatch_file.h"
#include "driver/file_name.h"
#include "platform/console/console.h"
#include "platform/files/directory_listing.h"
#include "platform/files/input_file.h"

namespace {

Selection select_single_name(FileSystem& files, EventSink& events, const std::string& argument, bool quiet) {
  Selection selection;
  InputFile probe;
  if (!probe.open(files, argument)) {
    // A folder is no file to open (the file system says so as EISDIR;
    // an empty name, which names none, is taken for the current one):
    // said, so that it is not taken for a name mistyped.
    bool folder = errno == EISDIR && !argument.empty();
    events.report(run_line(EventKind::kFileNotFound));
    if (folder)
      events.report(note(argument, TextId::kFolder));
    selection.fatal_error = true;
    return selection;
  }
  probe.close();
  ConversionPlan plan = plan_conversion(argument);
  if (plan.no_stem) {
    events.report(run_line(EventKind::kNoExtension, argument));
    selection.fatal_error = true;
    return selection;
  }
  if (quiet)
    quiet_standard_output();
  run_conversion_alone(files, events, plan);
  selection.recognised_count = plan.kind != Conversion::kNone ? 1 : 0;
  return selection;
}

Selection select_by_pattern(BatchFileSystem& files, EventSink& events, const std::string& pattern, bool quiet) {
  Selection selection;
  PatternListing listing = list_matching_entries(files, pattern);
  std::vector<std::string> names;
  for (const std::string& entry : listing.names) {
    if (!split_name(entry).no_stem)
      names.push_back(listing.directory + entry);
  }
  if (quiet)
    quiet_standard_output();
  if (names.empty())
    events.report(note(pattern, TextId::kNoMatch));
  selection.recognised_count = convert_batch(files, events, names);
  return selection;
}

}  // namespace

Selection select_inputs(BatchFileSystem& files, EventSink& events, const std::string& argument, bool quiet) {
  if (argument.find('*') != std::string::npos)
    return select_by_pattern(files, events, argument, quiet);
  return select_single_name(files, events, argument, quiet);
}
