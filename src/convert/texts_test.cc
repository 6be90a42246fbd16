// The table of texts: each English text is ASCII and has its Japanese
// text's lines, and each Japanese text is one that code page 932 holds, so
// that every console shows it.

#include "convert/texts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <chtconv/finding_text.h>

#include "formats/cp932.h"

namespace {

using chtconv::FindingKind;

std::vector<FindingKind> every_finding_kind() {
  std::vector<FindingKind> kinds;
  for (int kind = static_cast<int>(FindingKind::kUtf16); kind <= static_cast<int>(FindingKind::kAddressInHexadecimal);
       ++kind)
    kinds.push_back(static_cast<FindingKind>(kind));
  return kinds;
}

// What stands before the count of the warnings left out.
std::string left_out_head(Language language) {
  std::string sentence = chtconv::left_out_sentence(0, language);
  return sentence.substr(0, sentence.find('0'));
}

std::vector<std::pair<std::string_view, std::string_view>> every_text() {
  std::vector<std::pair<std::string_view, std::string_view>> texts;
  texts.reserve(static_cast<std::size_t>(TextId::kCount));
  for (int id = 0; id < static_cast<int>(TextId::kCount); ++id)
    texts.emplace_back(text_in(Language::kJapanese, static_cast<TextId>(id)),
                       text_in(Language::kEnglish, static_cast<TextId>(id)));
  for (FindingKind kind : every_finding_kind()) {
    std::string_view japanese = chtconv::finding_sentence(kind, Language::kJapanese);
    std::string_view english = chtconv::finding_sentence(kind, Language::kEnglish);
    EXPECT_TRUE(!japanese.empty() && !english.empty()) << "finding kind " << static_cast<int>(kind) << " has no text";
    texts.emplace_back(japanese, english);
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
    encoded.resize(static_cast<std::size_t>(chtconv::write_cp932(encoded.data(), japanese) - encoded.data()));
    EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '?'), std::count(japanese.begin(), japanese.end(), '?'));
  }
}

std::string tree_file(const std::string& path) {
  std::ifstream in(std::string(CHTCONV_FIXTURES) + "/../../" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
  } else {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
  }
  out += static_cast<char>(0x80 | (code & 0x3f));
}

// The manual page as it reads: its escapes of characters undone, its
// break points and the indent of its lines dropped.
std::string manual_page_text() {
  std::string page = tree_file("doc/chtconv.1");
  std::string text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page.compare(i, 3, "\\[u") == 0 && i + 7 < page.size() && page[i + 7] == ']') {
      append_utf8(text, static_cast<unsigned>(std::stoul(page.substr(i + 3, 4), nullptr, 16)));
      i += 7;
    } else if (page.compare(i, 2, "\\:") == 0 || page.compare(i, 2, "\\&") == 0) {
      ++i;
    } else if (page.compare(i, 2, "\\-") == 0) {
      text += '-';
      ++i;
    } else if (page.compare(i, 2, "\\e") == 0) {
      text += '\\';
      ++i;
    } else {
      text += page[i];
    }
  }
  return text;
}

// Each line of a text, without the blanks around it.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos)
      lines.push_back(line.substr(first));
  }
  return lines;
}

// The manuals carry every text in both languages: the manual page all of
// them, MANUAL.txt the warnings and the notes beside its console lines.
TEST(Texts, TheManualsCarryEveryText) {
  std::string page = manual_page_text();
  std::string manual = tree_file("windows/MANUAL.txt");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(manual.empty());
  for (const auto& [japanese, english] : every_text()) {
    for (std::string_view text : {japanese, english}) {
      for (const std::string& line : lines_of(text))
        EXPECT_NE(page.find(line), std::string::npos) << "doc/chtconv.1 lacks: " << line;
    }
  }
  for (FindingKind kind : every_finding_kind()) {
    for (Language language : {Language::kJapanese, Language::kEnglish}) {
      std::string_view text = chtconv::finding_sentence(kind, language);
      EXPECT_NE(manual.find(text), std::string::npos) << "MANUAL.txt lacks: " << text;
    }
  }
  for (Language language : {Language::kJapanese, Language::kEnglish}) {
    std::string head = left_out_head(language);
    EXPECT_NE(page.find(head), std::string::npos) << "doc/chtconv.1 lacks: " << head;
    EXPECT_NE(manual.find(head), std::string::npos) << "MANUAL.txt lacks: " << head;
  }
  for (TextId id : {TextId::kShorterThanHeader, TextId::kUnknownVersion, TextId::kNoMatch, TextId::kFolder,
                    TextId::kFewerRecordsMiddle}) {
    for (Language language : {Language::kJapanese, Language::kEnglish})
      EXPECT_NE(manual.find(text_in(language, id)), std::string::npos) << "MANUAL.txt lacks: " << text_in(language, id);
  }
}

}  // namespace
