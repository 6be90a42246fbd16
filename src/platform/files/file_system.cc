/*
 * Allocates file buffers on the heap unless a subclass overrides it.
 */
#include "platform/files/file_system.h"

std::unique_ptr<char[]> FileSystem::allocate_buffer(std::size_t size) {
  // Size 0 still gives a non-null pointer.
  return std::make_unique_for_overwrite<char[]>(size);
}
