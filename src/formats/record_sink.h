// Where the readers of the text forms hand the records they find.
#pragma once

#include <functional>

#include "formats/cheat_file.h"

// Takes each record a reader finds, in order.
using RecordSink = std::function<void(const CheatRecordV1& record)>;
