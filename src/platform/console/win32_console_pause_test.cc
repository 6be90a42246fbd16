#include "platform/console/win32_console_pause.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsolePause, OnlyAConsoleOfItsOwnThatShowsTheOutputWaits) {
  struct Case {
    unsigned long processes;
    bool output_is_console;
    bool waits;
  };
  const Case cases[] = {
      {1, true, true},                       // Explorer: a console of its own
      {1, false, false},                     // the same, with the output redirected
      {2, true, false},                      // a Command Prompt or PowerShell shares it
      {3, true, false},  {0, false, false},  // no console at all (a pipe, a service)
  };
  for (const Case& c : cases)
    EXPECT_EQ(console_closes_with_program(c.processes, c.output_is_console), c.waits)
        << c.processes << " process(es), output on the console: " << c.output_is_console;
}

}  // namespace
