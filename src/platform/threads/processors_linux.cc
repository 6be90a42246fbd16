// Linux: the processors of this process's affinity mask, which a container
// or taskset may have narrowed.

#include <sched.h>

#include "platform/threads/processors.h"

unsigned usable_processors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return 1;
  int count = CPU_COUNT(&allowed);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}
