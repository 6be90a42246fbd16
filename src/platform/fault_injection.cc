#include "platform/fault_injection.h"

#include <cerrno>
#include <new>

namespace {
long g_operations = 0;
long g_fail_at = 0;
bool g_fail_allocations = false;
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

void fail_buffer_allocations(bool fail) { g_fail_allocations = fail; }

std::unique_ptr<char[]> allocate_buffer(std::size_t size) {
  if (g_fail_allocations)
    throw std::bad_alloc();
  return std::make_unique_for_overwrite<char[]>(size);
}

namespace {
bool g_refuse_unnamed = false;
}  // namespace

void refuse_unnamed_temporary_files(bool refuse) { g_refuse_unnamed = refuse; }

bool unnamed_temporary_files_refused() { return g_refuse_unnamed; }
