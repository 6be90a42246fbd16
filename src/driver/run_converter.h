// The entry sequence of every run.
#pragma once

#include "convert/event.h"
#include "platform/files/batch_file_system.h"

// Writes the banner, converts what the one argument names, and writes the
// usage text when the argument count is wrong, help was asked for, or
// nothing was recognised; a request for the version ends after the banner.
// Everything it says goes to events.  Returns the exit status: 0, or -1
// after a fatal error; a check's: 1 when it reported a finding.
int run_converter(BatchFileSystem& files, EventSink& events, int argc, const char* const* argv);
