#include <signal.h>

#include "driver/console_events.h"
#include "driver/run_converter.h"

#include "platform/console/standard_descriptors.h"
#include "platform/files/batch_file_system.h"

int main(int argc, char** argv) {
  open_missing_standard_descriptors();
  // A file that grows past the user's size limit (ulimit -f) is that
  // write's failure (EFBIG), reported as every other one, not the end of
  // the program and of the conversions after it.
  signal(SIGXFSZ, SIG_IGN);
  ConsoleEvents console;
  return run_converter(system_batch_file_system(), console, argc, argv);
}
