// Ctrl+C, Ctrl+Break and the closing of the console, on Windows.  Windows
// build only.
//
// The system calls the program's handler on a thread of its own, at any
// moment, also while a file is being replaced.  The handler therefore only
// records the event and wakes what waits; the main thread stops at its
// next safe point (before or after a read, a write or the naming of a
// file, never inside one, on whichever thread reaches one first), removes its temporary files and ends with the
// status Windows gives an interrupted console program.
#pragma once

#include <string>

// Installs the handler; once is enough, later calls do nothing.
void watch_for_interrupts();

bool interrupt_requested();

// A safe point: when an interrupt was requested, waits for every step in
// progress that must not be cut (on any thread), removes every temporary
// file still remembered and ends the process with STATUS_CONTROL_C_EXIT.
// Never called inside such a step.
void stop_if_interrupted();

// While deferred, no thread's safe points stop: a batch names a run of
// files whole while other threads convert what comes after it.  Each
// deferral is ended by the thread that began it.
void defer_interrupts(bool deferred);

// Sleeps for up to `milliseconds`, woken early by an interrupt.
void wait_unless_interrupted(unsigned long milliseconds);

// The event that an interrupt sets: for waits that must end with one.
void* interrupt_event();

// A step that a stop must never cut, such as replacing a file: while one
// exists on any thread, a stop waits for it to end.
class UninterruptedStep {
 public:
  UninterruptedStep();
  ~UninterruptedStep();
  UninterruptedStep(const UninterruptedStep&) = delete;
  UninterruptedStep& operator=(const UninterruptedStep&) = delete;
};

// The temporary files a stop removes.  A name is remembered before its
// file is created, and the creation is an uninterrupted step, so that no
// stop on another thread comes between the removal and a creation.  A stop
// closes a temporary file's handle before it removes the file: removed
// while open, the file would go only once the system has closed the
// process's handles, which may be after its end is seen (wine's server
// does it later).
void remember_temporary(const std::wstring& name);
// The handle of a remembered file, once it is open.
void hold_temporary_open(const std::wstring& name, void* file);
// Closes that handle; false when the close failed.
bool close_temporary(const std::wstring& name);
void forget_temporary(const std::wstring& name);
