// The entry point on Windows: the arguments come as UTF-16, whatever the
// system's code page, and go on in UTF-8, the program's form of names.
// Ctrl+C and the console's closing stop the program at a safe point; a
// window that Explorer opened for the program waits for a key at the end.
#include <string>
#include <vector>

#include "driver/console_events.h"
#include "driver/run_converter.h"
#include "platform/console/win32_console_pause.h"
#include "platform/console/win32_text.h"
#include "platform/files/batch_file_system.h"
#include "platform/threads/win32_interrupt.h"

int wmain(int argc, wchar_t** argv) {
  watch_for_interrupts();
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i)
    arguments.push_back(utf8_from_wide(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments)
    pointers.push_back(argument.c_str());
  ConsoleEvents console;
  int status = run_converter(system_batch_file_system(), console, argc, pointers.data());
  stop_if_interrupted();
  if (console_closes_with_program()) {
    console.report(run_line(EventKind::kPressAnyKey));
    console.flush();
    wait_for_key();
    stop_if_interrupted();
  }
  return status;
}
