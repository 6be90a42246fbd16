#include "chtconv/finding_text.h"

#include <gtest/gtest.h>

#include "chtconv/chtconv.h"

namespace chtconv {
namespace {

// Every kind has a sentence in each language, each its own: a kind left
// out of the table, or two sharing a row, shows here.
TEST(FindingSentence, EachKindHasItsOwnInBothLanguages) {
  std::vector<std::string_view> seen;
  for (int kind = CHTCONV_FINDING_UTF16; kind <= CHTCONV_FINDING_VALUE_TOO_WIDE; ++kind) {
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
      std::string_view sentence = finding_sentence(static_cast<FindingKind>(kind), language);
      EXPECT_FALSE(sentence.empty()) << kind;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), sentence), 0) << sentence;
      seen.push_back(sentence);
    }
  }
  EXPECT_EQ(finding_sentence(FindingKind::kNoNumber, Language::kEnglish), "There is no number. It was read as 0.");
  EXPECT_EQ(finding_sentence(FindingKind::kNoNumber, Language::kJapanese), "数値がありません。0 として読みました。");
  EXPECT_EQ(finding_sentence(static_cast<FindingKind>(99), Language::kEnglish), "");
}

TEST(FindingSentence, TheCInterfaceGivesTheSameSentences) {
  EXPECT_STREQ(chtconv_finding_sentence(CHTCONV_FINDING_NAME_CUT, CHTCONV_ENGLISH),
               "The name is longer than 34 bytes. It was cut at 34 bytes.");
  EXPECT_EQ(chtconv_finding_sentence(CHTCONV_FINDING_NAME_CUT, CHTCONV_JAPANESE),
            finding_sentence(FindingKind::kNameCut, Language::kJapanese));
  EXPECT_STREQ(chtconv_finding_sentence(99, CHTCONV_ENGLISH), "");
  EXPECT_STREQ(chtconv_finding_sentence(CHTCONV_FINDING_NAME_CUT, 7), "");
}

TEST(LeftOutSentence, NamesTheCount) {
  EXPECT_EQ(left_out_sentence(12, Language::kEnglish), "Too many warnings: the 12 from this line on were left out.");
  char* text = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(chtconv_left_out_sentence(12, CHTCONV_JAPANESE, &text, &size), CHTCONV_OK);
  EXPECT_EQ(std::string(text, size), left_out_sentence(12, Language::kJapanese));
  chtconv_free(text);
  EXPECT_EQ(left_out_sentence(12, Language::kJapanese), "警告が多いため、この行からの 12 件は省きました。");
}

}  // namespace
}  // namespace chtconv
