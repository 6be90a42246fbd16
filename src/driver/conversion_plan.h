// What one conversion will do with names, decided once from its input name
// before it starts: the kind of conversion, the name opened and the name
// shown, the names it reads and the names it writes, its backup's among
// them.  The conversions take their names from it, and a batch tells from
// it which conversions may run side by side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/export_cheat_file.h"
#include "convert/import_records.h"

enum class Conversion { kNone, kExport, kTextImport, kWorkImport };

struct ConversionPlan {
  Conversion kind = Conversion::kNone;
  // The name's last component begins with '.': no conversion takes it.
  bool no_stem = false;
  // For an export.
  ExportNames exported;
  // For an import.
  ImportNames imported;
  // Every name the conversion may open, and every name it may write: an
  // export writes the outputs of either version (known only once the file
  // is read); an import reads its source and its target and writes the
  // target and its backup.  Empty for a name no conversion takes.
  std::vector<std::string> reads;
  std::vector<std::string> writes;
};

// By the first four bytes of the name's extension, upper-cased: ".CHT" is
// exported to its work file and its text list, ".TXT" and ".WRK" imported
// into the stem, in the case it came in, followed by ".cht".  The name is
// opened as given and shown with its extension upper-cased.  A name with
// no stem of its own is no conversion's.
ConversionPlan plan_conversion(std::string_view name);
