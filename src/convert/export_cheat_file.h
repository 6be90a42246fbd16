// Export of a cheat file to both its text forms, written beside it.
#pragma once

#include <array>
#include <string>

#include <chtconv/cheat_file.h>

#include "convert/conversion_status.h"
#include "convert/event.h"
#include "convert/source_name.h"
#include "platform/files/file_system.h"

enum class ExportTarget { kWorkFile, kTextList };

// The shown name less its last four bytes, followed by "__0" or "__1" for
// the version and ".wrk" or ".txt" for the target.
std::string export_output_name(const std::string& shown_name, std::int32_t version, ExportTarget target);

// The names an export reads and writes: its source, and each output by
// version (0 or 1) and target, as export_output_name gives them.
struct ExportNames {
  SourceName source;
  std::array<std::array<std::string, 2>, 2> outputs;
};
ExportNames export_names(const SourceName& source);

// Reads the cheat file once and writes both its text forms, the work file
// and the text list, each with its lines in that order.  A source that
// cannot be opened gives no output and no line, and one of no known
// version only its note; one that memory runs out for before it is open
// gives a read error for each output, and one that fails part way a read
// error after each output's progress line.
ConversionStatus export_cheat_file(FileSystem& files, EventSink& events, const ExportNames& names);
