// The events of a conversion run in a batch, held until its names are
// given: a name the batch then fails to give changes what the conversion
// would have said alone, and the batch replaces the event that believed it
// given (held_events_test.cc has the cases).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/event.h"

class HeldEvents final : public EventSink {
 public:
  // Copies the event; without the memory for it, it is lost (lost()).
  void report(const Event& event) override;

  // How many are held: a position between events.
  std::size_t size() const { return held_.size(); }
  // False when an event could not be held: what the conversion said is
  // not known whole, and it must run again where it can say it itself.
  bool whole() const { return whole_; }

  // Each of these takes memory, and throws std::bad_alloc without it.
  void insert(std::size_t at, const Event& event);
  // Replaces the event at `at`; where none is held there, adds it at the
  // end.
  void replace(std::size_t at, const Event& event);
  // Drops the events of standard output from `from` on; the findings stay.
  void drop_lines_from(std::size_t from);

  // Reports every event held to another sink, in order, and holds none.
  void pass_on(EventSink& events);

 private:
  // An event with the names it refers to.
  struct Held {
    Event event;
    std::string name;
    std::string other;
  };
  static Held held_copy(const Event& event);
  static Event view_of(const Held& held);

  std::vector<Held> held_;
  bool whole_ = true;
};
