// The file that a rename replaces is freed by the rename itself when
// nothing else holds it, and freeing a file's blocks can take long (a file
// system that discards them waits for the disk).  Holding the old file open
// across the rename and closing it on another thread moves that wait off
// the thread that gives the names, and lets the frees of many files
// overlap.  Used by the POSIX part of the platform layer alone.
#pragma once

// Closes fd on another thread, soon: the descriptor of an old file held
// (open_to_hold) across the rename that replaced it.  At most a few dozen
// such closes wait at any time: beyond that this waits for room.  Every
// close is done before the program ends.
void close_later(int fd);

// Waits until every close handed over so far is done: the old files' room
// on the disk is then free again, as it is for the next program run.
void wait_for_closes();
