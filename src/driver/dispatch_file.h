// Sending one input name to the conversion its extension calls for.
#pragma once

#include <string_view>

#include "convert/conversion_status.h"
#include "convert/event.h"
#include "driver/conversion_plan.h"
#include "platform/files/file_system.h"

// Runs the conversion the plan calls for, with the plan's names, reporting
// to events.  On a file system that names files at once, whatever the
// conversion named is durable when it returns, or reported as a write
// error of that file; one that defers naming (a batch's) gives the names
// later itself, and says so itself.  kAbsent for a name no conversion
// takes.
ConversionStatus run_conversion(FileSystem& files, EventSink& events, const ConversionPlan& plan);

// The same for a conversion run alone, on a file system that names files
// at once, from the main thread: interrupts wait from the first name it
// gives until its last event is on its way, as they wait while a batch
// names a run.
ConversionStatus run_conversion_alone(FileSystem& files, EventSink& events, const ConversionPlan& plan);
