#include "platform/fault_injection.h"

#include <cerrno>

namespace {
long g_operations = 0;
long g_fail_at = 0;
}  // namespace

void fail_file_operation_at(long n) {
  g_operations = 0;
  g_fail_at = n;
}

long file_operations_counted() { return g_operations; }

bool file_operation_should_fail() {
  ++g_operations;
  if (g_fail_at != 0 && g_operations == g_fail_at) {
    errno = EIO;
    return true;
  }
  return false;
}
