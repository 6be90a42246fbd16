#include "convert/warnings.h"

#include <array>
#include <charconv>
#include <new>

#include "chtconv/finding_text.h"
#include "platform/console.h"

namespace {

void print_number(std::uint64_t number) {
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  warning_text({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

void print_warning_head(std::string_view source, std::uint64_t line) {
  warning_name(source);
  warning_text(":");
  print_number(line);
  warning_text(": ");
}

void print_all(std::string_view source, const Findings& findings) {
  for (const chtconv::Finding& finding : findings.kept()) {
    print_warning_head(source, finding.line);
    warning_text(chtconv::finding_sentence(finding.kind, chtconv::Language::kJapanese));
    warning_text("\n");
  }
  if (findings.left_out() == 0)
    return;
  print_warning_head(source, findings.first_left_out_line());
  warning_text(chtconv::left_out_sentence(findings.left_out(), chtconv::Language::kJapanese));
  warning_text("\n");
}

}  // namespace

bool print_warnings(std::string_view source, const Findings& findings) {
  try {
    print_all(source, findings);
    return true;
  } catch (const std::bad_alloc&) {
    // The warnings change nothing of the conversion: without memory for
    // them, they go unsaid.
    return false;
  }
}
