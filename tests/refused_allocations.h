// Memory refused, as when it is exhausted: while a RefusedAllocations
// lives, every allocation the calling thread makes with `new` (those of the
// standard library's strings and containers too) throws std::bad_alloc,
// and other threads allocate as usual.  The file system in memory refuses
// the buffers it gives; this refuses the rest.
#pragma once

class RefusedAllocations {
 public:
  RefusedAllocations();
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;

 private:
  bool was_refusing_;
};

// Refuses the nth allocation from now on, of whichever thread makes it
// (counted from 1), as when memory runs out part way; 0 refuses none.
void refuse_allocation_at(long n);
// True once the allocation refused by refuse_allocation_at was asked for.
bool allocation_was_refused();

// While one lives, the calling thread's allocations are never refused: a
// test double's own bookkeeping, which the real system it stands for does
// not have, must not run out of memory in the program's place.
class AllocationsGranted {
 public:
  AllocationsGranted();
  ~AllocationsGranted();
  AllocationsGranted(const AllocationsGranted&) = delete;
  AllocationsGranted& operator=(const AllocationsGranted&) = delete;
};
