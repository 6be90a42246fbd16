#include "convert/findings.h"

void Findings::add(const chtconv::Finding& finding) {
  if (kept_count_ < kMostKept) {
    kept_[kept_count_++] = finding;
    return;
  }
  if (left_out_++ == 0)
    first_left_out_line_ = finding.line;
}
