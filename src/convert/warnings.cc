#include "convert/warnings.h"

#include <array>
#include <charconv>
#include <new>

#include <chtconv/finding_text.h>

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

void print_note_head(std::string_view name) {
  warning_name(name);
  warning_text(": ");
}

void print_all(std::string_view source, const Findings& findings) {
  for (const chtconv::Finding& finding : findings.kept()) {
    print_warning_head(source, finding.line);
    warning_text(chtconv::finding_sentence(finding.kind, console_language()));
    warning_text("\n");
  }
  if (findings.left_out() == 0)
    return;
  print_warning_head(source, findings.first_left_out_line());
  warning_text(chtconv::left_out_sentence(findings.left_out(), console_language()));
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

void print_note(std::string_view name, TextId id) {
  try {
    print_note_head(name);
    warning_text(text(id));
    warning_text("\n");
  } catch (const std::bad_alloc&) {
    // Held by a batch without the memory to hold it: unsaid, as a
    // warning would be.
  }
}

void print_fewer_records(std::string_view name, std::uint64_t held, std::uint64_t counted) {
  try {
    print_note_head(name);
    warning_text(text(TextId::kFewerRecordsHead));
    print_number(held);
    warning_text(text(TextId::kFewerRecordsMiddle));
    print_number(counted);
    warning_text(text(TextId::kFewerRecordsTail));
    warning_text("\n");
  } catch (const std::bad_alloc&) {
  }
}
