// Elsewhere: the processors the system has.

#include <thread>

#include "platform/threads/processors.h"

unsigned usable_processors() {
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}
