#include "refused_allocations.h"

#include <cstdlib>
#include <new>

namespace {
// Whether this thread's allocations are refused now.
thread_local bool t_refusing = false;
}  // namespace

RefusedAllocations::RefusedAllocations() : was_refusing_(t_refusing) { t_refusing = true; }

RefusedAllocations::~RefusedAllocations() { t_refusing = was_refusing_; }

// The global operator new of the whole test program, which this file
// replaces: the standard library's, but refusing while asked to.  What it
// stands on can only be the C library's allocation.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
void* operator new(std::size_t size) {
  if (t_refusing)
    throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
