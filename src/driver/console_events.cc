/*
 * Each event is rendered through a short-lived adapter that turns the renderer's text and name
 * calls into console calls for one stream. is_finding alone picks that stream, and no state is
 * kept from one event to the next.
 */
#include "driver/console_events.h"

#include "convert/event_rendering.h"
#include "platform/console/console.h"

namespace {

class StandardOutput final : public TextOut {
 public:
  void text(std::string_view utf8) override { console_text(utf8); }
  void name(std::string_view name) override { console_name(name); }
};

class StandardError final : public TextOut {
 public:
  void text(std::string_view utf8) override { warning_text(utf8); }
  void name(std::string_view name) override { warning_name(name); }
};

}  // namespace

void ConsoleEvents::report(const Event& event) {
  if (is_finding(event.kind)) {
    StandardError out;
    render_event(event, console_language(), out);
  } else {
    StandardOutput out;
    render_event(event, console_language(), out);
  }
}

void ConsoleEvents::flush() { flush_console(); }
