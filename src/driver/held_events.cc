#include "driver/held_events.h"

#include <algorithm>
#include <iterator>
#include <new>

HeldEvents::Held HeldEvents::held_copy(const Event& event) {
  return Held{event, std::string(event.name), std::string(event.other)};
}

Event HeldEvents::view_of(const Held& held) {
  Event event = held.event;
  event.name = held.name;
  event.other = held.other;
  return event;
}

void HeldEvents::report(const Event& event) {
  try {
    held_.push_back(held_copy(event));
  } catch (const std::bad_alloc&) {
    whole_ = false;
  }
}

void HeldEvents::insert(std::size_t at, const Event& event) {
  held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(std::min(at, held_.size())), held_copy(event));
}

void HeldEvents::replace(std::size_t at, const Event& event) {
  if (at < held_.size())
    held_[at] = held_copy(event);
  else
    held_.push_back(held_copy(event));
}

void HeldEvents::drop_lines_from(std::size_t from) {
  auto first = held_.begin() + static_cast<std::ptrdiff_t>(std::min(from, held_.size()));
  held_.erase(std::remove_if(first, held_.end(), [](const Held& held) { return !is_finding(held.event.kind); }),
              held_.end());
}

void HeldEvents::pass_on(EventSink& events) {
  for (const Held& held : held_)
    events.report(view_of(held));
  held_.clear();
}
