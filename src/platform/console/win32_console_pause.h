// The console window that Explorer opens for the program (a double click,
// a file dropped on it) closes as soon as the program ends, before anyone
// can read it: there the program waits for a key first.  Windows build only.
#pragma once

// The decision: the console belongs to the program alone (the system
// counts one process on it) and standard output is that console.  In a
// Command Prompt or PowerShell the shell shares the console; a pipe or a
// redirect is no console: never there.
bool console_closes_with_program(unsigned long processes_on_console, bool output_is_console);

// The same, asked of the system.
bool console_closes_with_program();

// Waits until a key is pressed on the console, or the program is
// interrupted.
void wait_for_key();
