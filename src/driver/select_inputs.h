// Turning the one argument into input names: the name itself, or, when it
// holds a '*', the entries that the pattern matches.
#pragma once

#include <string>

#include "convert/event.h"
#include "platform/files/batch_file_system.h"

struct Selection {
  // Names sent to a conversion.
  int recognised_count = 0;
  // A single name that cannot be opened or has no stem: its error text has
  // been written and nothing was converted.
  bool fatal_error = false;
};

// What the conversions did, and the notes of a name, go to events.  quiet:
// standard output says nothing from the first conversion on (a check),
// while the fatal errors before it are said.
Selection select_inputs(BatchFileSystem& files, EventSink& events, const std::string& argument, bool quiet = false);
