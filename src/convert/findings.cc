#include "convert/findings.h"

void Findings::add(const chtconv::Finding& finding) {
  if (kept_count_ < kMostKept) {
    kept_[kept_count_++] = finding;
    return;
  }
  if (left_out_++ == 0)
    first_left_out_line_ = finding.line;
}

void report_findings(EventSink& events, std::string_view source, const Findings& findings) {
  for (const chtconv::Finding& finding : findings.kept())
    events.report(warning(source, finding));
  if (findings.left_out() != 0)
    events.report(warnings_left_out(source, findings.first_left_out_line(), findings.left_out()));
}
