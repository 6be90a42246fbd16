// The table of texts: each English text is ASCII and has its Japanese
// text's lines, and each Japanese text is one that code page 932 holds, so
// that every console shows it.

#include "convert/texts.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace {

using chtconv::FindingKind;

std::vector<std::pair<std::string_view, std::string_view>> every_text() {
  std::vector<std::pair<std::string_view, std::string_view>> texts;
  for (int id = 0; id < static_cast<int>(TextId::kCount); ++id)
    texts.emplace_back(text_in(Language::kJapanese, static_cast<TextId>(id)),
                       text_in(Language::kEnglish, static_cast<TextId>(id)));
  for (int kind = static_cast<int>(FindingKind::kUtf16); kind <= static_cast<int>(FindingKind::kValueTooWide); ++kind) {
    auto japanese = finding_text_in(Language::kJapanese, static_cast<FindingKind>(kind));
    auto english = finding_text_in(Language::kEnglish, static_cast<FindingKind>(kind));
    EXPECT_TRUE(japanese && english) << "finding kind " << kind << " has no text";
    if (japanese && english)
      texts.emplace_back(*japanese, *english);
  }
  return texts;
}

TEST(Texts, EnglishIsAsciiLineForLineAndJapaneseIsCodePage932) {
  for (const auto& [japanese, english] : every_text()) {
    SCOPED_TRACE(std::string(english));
    EXPECT_FALSE(english.empty());
    EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char c) { return c > 0 && c < 0x7f; }));
    EXPECT_EQ(std::count(english.begin(), english.end(), '\n'), std::count(japanese.begin(), japanese.end(), '\n'));
    std::string encoded(japanese.size(), '\0');
    encoded.resize(static_cast<std::size_t>(write_cp932(encoded.data(), japanese) - encoded.data()));
    EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '?'), std::count(japanese.begin(), japanese.end(), '?'));
  }
}

}  // namespace
