// Memory refused to the calling thread, as when it is exhausted: while a
// RefusedAllocations lives, every allocation that thread makes with `new`
// (those of the standard library's strings and containers too) throws
// std::bad_alloc.  The file system in memory refuses the buffers it gives;
// this refuses the rest.  Other threads allocate as usual.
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
