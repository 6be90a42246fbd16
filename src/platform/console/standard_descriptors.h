// The console's descriptors kept the console's.
#pragma once

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// not open, as set-user-id programs and daemons do: a program started with
// one of them closed (`2>&-`, `>&-`, a daemon's child) would otherwise give
// that number to the next file it opens, and its console text would be
// written into that file.  Called first, before anything is opened.  What
// cannot be opened is left closed: console writes to it then fail, and
// change nothing else.  Windows needs no such step: a file it opens never
// takes the place of a standard handle that was not given.
void open_missing_standard_descriptors();
