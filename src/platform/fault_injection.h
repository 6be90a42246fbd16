// Deliberate failure of one file operation, so tests can prove that a
// failure at any step leaves the files on disk whole.
#pragma once

// Makes the nth file operation from now on fail (counted from 1); 0 turns
// the injection off.  Also restarts the count.
void fail_file_operation_at(long n);

// Number of file operations since the count was last restarted.
long file_operations_counted();

// Called by every file operation before it acts: counts it and tells
// whether it is the one to fail.  A failing operation sets errno to EIO.
bool file_operation_should_fail();
