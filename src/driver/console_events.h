// The events of the run's conversions, said on the console as they come:
// rendered in the run's language, the findings on standard error, the rest
// on standard output.
#pragma once

#include "convert/event.h"

class ConsoleEvents final : public EventSink {
 public:
  void report(const Event& event) override;
  void flush() override;
};
