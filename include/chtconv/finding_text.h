// The sentences of the findings, as the program prints them after a
// source's name and line: what was found, and what the import made of it.
// One table for every caller, in UTF-8 (cp932_from_utf8 in names.h gives
// them in CP932, as the program writes them to a console of that code
// page).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chtconv/api.h"
#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

enum class Language {
  kJapanese,
  kEnglish,
};

// The kind's sentence; empty for a value that names no kind.
[[nodiscard]] CHTCONV_API std::string_view finding_sentence(FindingKind kind, Language language);

// What stands in place of the findings left out from a line on, when a
// source has too many to list: `count` of them.
[[nodiscard]] CHTCONV_API std::string left_out_sentence(std::uint64_t count, Language language);

}  // namespace v1
}  // namespace chtconv
