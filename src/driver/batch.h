// Converting the names a pattern found.  Conversions that touch no common
// name run side by side, in groups; a group's files are flushed together
// and only then get their names, in the batch's order.
// What the user sees is exactly what converting each name in turn gives:
// every console line in the same order with the same bytes, every file with
// the same bytes, mode and name.
#pragma once

#include <string>
#include <vector>

#include "convert/event.h"
#include "platform/files/batch_file_system.h"

// Converts the names, in order, as each would be converted alone
// (run_conversion_alone) one after the other, reporting to events what
// each did; returns how many of them a conversion took.
int convert_batch(BatchFileSystem& files, EventSink& events, const std::vector<std::string>& names);
