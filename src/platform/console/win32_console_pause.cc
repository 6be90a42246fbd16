/*
 * Tells whether the console would close with the program, and holds it open until a key is
 * pressed.
 */
#include "platform/console/win32_console_pause.h"

#include <windows.h>

#include "platform/threads/win32_interrupt.h"

bool console_closes_with_program(unsigned long processes_on_console, bool output_is_console) {
  return processes_on_console == 1 && output_is_console;
}

bool console_closes_with_program() {
  // Two entries are enough, since only a count of one matters: for a longer list the call returns
  // the number needed, and on failure 0.
  DWORD processes[2] = {};
  DWORD count = GetConsoleProcessList(processes, 2);
  DWORD mode = 0;
  bool output_is_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  return console_closes_with_program(count, output_is_console);
}

void wait_for_key() {
  // The console's own input, whatever standard input was given.
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE)
    return;
  // Keys pressed while the program worked do not count.
  FlushConsoleInputBuffer(input);
  HANDLE waits[] = {input, interrupt_event()};
  // Without an interrupt event only the input is waited on, as a null handle would make the wait
  // fail.
  DWORD wait_count = waits[1] != nullptr ? 2 : 1;
  for (;;) {
    // Index 0 is the input; an interrupt or a failed wait ends the loop.
    if (WaitForMultipleObjects(wait_count, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
      break;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (ReadConsoleInputW(input, &record, 1, &got) == 0 || got == 0)
      break;
    // Key releases, mouse and focus events also wake the wait; they are read and dropped.
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0)
      break;
  }
  CloseHandle(input);
}
