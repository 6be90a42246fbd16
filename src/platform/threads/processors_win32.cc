// Windows: the processors of this process's affinity mask.

#include <windows.h>
#include <bit>

#include "platform/threads/processors.h"

unsigned usable_processors() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) == 0 || process_mask == 0)
    return 1;
  return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process_mask)));
}
