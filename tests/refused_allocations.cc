#include "refused_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

// What operator new stands on can only be the C library's allocation.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
namespace {

// Whether this thread's allocations are refused now, and how many
// AllocationsGranted it holds, which override that.
thread_local bool t_refusing = false;
thread_local int t_granted = 0;

// Allocations left before the one refused, of any thread; none when 0.
std::atomic<long> g_before_refused{0};
std::atomic<bool> g_refused{false};

bool refused_by_count() {
  if (g_before_refused.load(std::memory_order_relaxed) <= 0 || g_before_refused.fetch_sub(1) != 1)
    return false;
  g_refused.store(true);
  return true;
}

// Memory from the C library, or nullptr: refused while asked to.
void* allocate(std::size_t size) {
  if (t_granted == 0 && (t_refusing || refused_by_count()))
    return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
  void* memory = allocate(size);
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

}  // namespace

RefusedAllocations::RefusedAllocations() : was_refusing_(t_refusing) { t_refusing = true; }

RefusedAllocations::~RefusedAllocations() { t_refusing = was_refusing_; }

AllocationsGranted::AllocationsGranted() { ++t_granted; }

AllocationsGranted::~AllocationsGranted() { --t_granted; }

void refuse_allocation_at(long n) {
  g_refused.store(false);
  g_before_refused.store(n);
}

bool allocation_was_refused() { return g_refused.load(); }

// The global operators new and delete of the whole test program, which this
// file replaces, all of them but the aligned ones, so that every block is
// given and taken back by the same pair.
void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
