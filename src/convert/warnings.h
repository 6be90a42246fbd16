// The warnings of an import: one line on standard error for each place
// where its source departs from what the export writes, in the form
// "NAME:LINE: TEXT" that editors and grep jump to, after the import's own
// lines.  They change nothing of what the import does.
#pragma once

#include <string_view>

#include "convert/findings.h"

// source: the name as it was opened.  False when there was no memory to
// say them.
bool print_warnings(std::string_view source, const Findings& findings);
