// Deliberate failure of one file operation, or of every buffer allocation,
// so tests can prove that a failure at any step leaves the files on disk
// whole and the run going.
#pragma once

#include <cstddef>
#include <memory>

// Makes the nth file operation from now on fail (counted from 1); 0 turns
// the injection off.  Also restarts the count.
void fail_file_operation_at(long n);

// Number of file operations since the count was last restarted.
long file_operations_counted();

// Called by every file operation before it acts: counts it and tells
// whether it is the one to fail.  A failing operation sets errno to EIO.
bool file_operation_should_fail();

// While on, every buffer allocation fails as exhausted memory does.
void fail_buffer_allocations(bool fail);

// A buffer of size bytes, left uninitialised so that a page is touched only
// when it is used; throws std::bad_alloc when there is no memory for it.
std::unique_ptr<char[]> allocate_buffer(std::size_t size);

// While on, the system's unnamed temporary files are not used, as on a file
// system that has none: temporary files get hidden names.
void refuse_unnamed_temporary_files(bool refuse);
bool unnamed_temporary_files_refused();
