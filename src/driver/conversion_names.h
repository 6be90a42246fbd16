// The names a conversion reads and writes, known from its input name alone,
// before it starts: what a batch needs to tell which conversions may run
// side by side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ConversionNames {
  std::vector<std::string> reads;
  std::vector<std::string> writes;
};

// An export reads its cheat file and writes the work file and the text
// list of either version (the version is known only once the file is
// read); an import reads its source and its target and writes the target
// and its backup.  Nothing for a name no conversion takes.
ConversionNames conversion_names(std::string_view name);
