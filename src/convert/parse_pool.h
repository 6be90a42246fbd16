// The threads that parse the windows of a large source: one pool for the
// process, shared by every conversion that runs, so that a batch's
// conversions side by side neither start threads of their own nor wait on
// one another.  A task never waits for another task.
#pragma once

#include "platform/worker_pool.h"

// As many threads as a batch has workers, started as the windows need them.
WorkerPool& parse_pool();
