#include "driver/run_converter.h"

#include "driver/select_inputs.h"
#include "platform/console.h"
#include "platform/console_texts.h"

namespace {
constexpr int kFatalStatus = -1;
}

int run_converter(int argc, const char* const* argv) {
  prepare_console();
  print_banner();
  if (argc != 2) {
    print_usage();
    return 0;
  }
  Selection selection = select_inputs(argv[1]);
  if (selection.fatal_error)
    return kFatalStatus;
  if (selection.recognised_count == 0)
    print_usage();
  return 0;
}
