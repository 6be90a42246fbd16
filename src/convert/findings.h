// What a reader found in a source, kept in the order of its lines until
// the conversion says them.  A source broken on every line would otherwise
// keep as much as it holds: only the first kMostKept are kept, and of the
// rest their number and the line of the first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <chtconv/text_form.h>

#include "convert/event.h"

class Findings {
 public:
  static constexpr std::size_t kMostKept = 100;

  // Each in the order of its line.
  void add(const chtconv::Finding& finding);

  std::span<const chtconv::Finding> kept() const { return {kept_.data(), kept_count_}; }
  std::uint64_t left_out() const { return left_out_; }
  // The line of the first finding left out, when there is one.
  std::uint64_t first_left_out_line() const { return first_left_out_line_; }

 private:
  std::array<chtconv::Finding, kMostKept> kept_{};
  std::size_t kept_count_ = 0;
  std::uint64_t left_out_ = 0;
  std::uint64_t first_left_out_line_ = 0;
};

// Reports the findings as warnings about source (the name as it was
// opened), in the order of their lines.
void report_findings(EventSink& events, std::string_view source, const Findings& findings);
