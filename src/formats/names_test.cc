#include "chtconv/names.h"

#include <string>

#include <gtest/gtest.h>

#include "chtconv/chtconv.h"

namespace chtconv {
namespace {

using Offsets = std::vector<std::size_t>;

TEST(Utf8FromCp932, ReadsAsWindowsReads) {
  struct Case {
    std::string_view cp932;
    std::string_view utf8;
    Offsets lacking;
  };
  const Case cases[] = {
      {"plain \\~", "plain \\~", {}},
      {"\x83Q\x81[\x83\x80", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0", {}},  // ゲーム
      {"\xb1\xa1\xdf", "\xef\xbd\xb1\xef\xbd\xa1\xef\xbe\x9f", {}},        // ｱ｡ﾟ, half-width
      {"\x81`", "\xef\xbd\x9e", {}},                                       // ～
      // Codes Windows reads but writes otherwise: NEC's ≒ (81E0 written),
      // NEC's selection of IBM's 纊 (FA5C written), IBM's ¬ (81CA written).
      {"\x87\x90", "\xe2\x89\x92", {}},
      {"\xed\x40", "\xe7\xba\x8a", {}},
      {"\xfa\x54", "\xef\xbf\xa2", {}},
      // The codes Windows writes for them read back.
      {"\x81\xe0\xfa\x5c\x81\xca", "\xe2\x89\x92\xe7\xba\x8a\xef\xbf\xa2", {}},
      // The user-defined area, and the single bytes of code points of their own.
      {"\xf0\x40\xf0\x80\xf9\xfc", "\xee\x80\x80\xee\x80\xbf\xee\x9d\x97", {}},
      {"\x80\xa0\xfd\xff", "\xc2\x80\xef\xa3\xb0\xef\xa3\xb1\xef\xa3\xb3", {}},
      // A lead byte at the end, before a byte that trails none, and an
      // unassigned code: U+FFFD each, where they are.
      {"a\x83", "a\xef\xbf\xbd", {1}},
      {"\x83\x7f", "\xef\xbf\xbd\x7f", {0}},
      {"x\x85\x40y", "x\xef\xbf\xbdy", {1}},
  };
  for (const Case& c : cases) {
    NameText read = utf8_from_cp932(c.cp932);
    EXPECT_EQ(read.text, c.utf8) << c.utf8;
    EXPECT_EQ(read.lacking, c.lacking) << c.utf8;
  }
}

TEST(Cp932FromUtf8, ReportsWhatTheCodePageLacks) {
  NameText written = cp932_from_utf8("Caf\xc3\xa9 \xe3\x80\x9c\xff.");  // é, 〜 and a byte not UTF-8
  EXPECT_EQ(written.text, "Caf? ??.");
  EXPECT_EQ(written.lacking, (Offsets{3, 6, 9}));
  EXPECT_EQ(cp932_from_utf8("?\xe3\x82\xb2"), (NameText{"?\x83Q", {}}));  // a '?' typed is no lack
}

TEST(Cp932, EveryCodeWindowsWritesReadsBackToItsCharacter) {
  for (unsigned code = 0x80; code < 0x10000; ++code) {
    if (code >= 0xd800 && code <= 0xdfff)
      continue;
    std::string utf8;
    utf8 += static_cast<char>(0xe0 | code >> 12);
    utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    utf8 += static_cast<char>(0x80 | (code & 0x3f));
    if (code < 0x800)
      utf8 = {static_cast<char>(0xc0 | code >> 6), static_cast<char>(0x80 | (code & 0x3f))};
    NameText written = cp932_from_utf8(utf8);
    if (!written.lacking.empty())
      continue;
    ASSERT_EQ(utf8_from_cp932(written.text).text, utf8) << std::hex << code;
  }
}

template <typename Record>
Record named(std::string_view bytes) {
  Record record;
  std::copy(bytes.begin(), bytes.end(), record.name.begin());
  return record;
}

// The 34 bytes of a VER1 field holding `bytes`.
std::string field_of(std::string_view bytes) { return std::string(bytes) + std::string(34 - bytes.size(), '\0'); }

TEST(SetName, FillsTheRoomAndCutsOrRefusesAtACharacterBoundary) {
  std::string kana;  // 17 times カ: 34 bytes in CP932
  std::string kana_cp932;
  for (int i = 0; i < 17; ++i) {
    kana += "\xe3\x82\xab";
    kana_cp932 += "\x83J";
  }
  const std::string a33(33, 'a');
  const std::string a33_kana = a33 + "\xe3\x82\xab";
  const std::string a35(35, 'a');
  struct Case {
    std::string_view utf8;
    LongName long_name;
    NameSetting setting;
    std::string field;
  };
  const Case cases[] = {
      {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0",
       LongName::kRefuse,
       {NameStatus::kSet, 9},
       field_of("\x83Q\x81[\x83\x80")},
      {"\xef\xbd\xb1", LongName::kRefuse, {NameStatus::kSet, 3}, field_of("\xb1")},
      {kana, LongName::kRefuse, {NameStatus::kSet, kana.size()}, kana_cp932},  // no zero byte
      {a35, LongName::kRefuse, {NameStatus::kTooLong, 34}, field_of("old")},
      {a35, LongName::kCut, {NameStatus::kCut, 34}, std::string(34, 'a')},
      // A double-byte character that would straddle the end is not split.
      {a33_kana, LongName::kRefuse, {NameStatus::kTooLong, 33}, field_of("old")},
      {a33_kana, LongName::kCut, {NameStatus::kCut, 33}, field_of(a33)},
      {"a\xc3\xa9", LongName::kCut, {NameStatus::kLacking, 1}, field_of("old")},
      {"", LongName::kRefuse, {NameStatus::kSet, 0}, field_of("")},
  };
  for (const Case& c : cases) {
    auto record = named<CheatRecordV1>("old");
    EXPECT_EQ(set_name(record, c.utf8, c.long_name), c.setting) << c.utf8;
    EXPECT_EQ(std::string(record.name.data(), 34), c.field) << c.utf8;
  }
  // VER0 has 16 bytes.
  auto v0 = named<CheatRecordV0>("old");
  EXPECT_EQ(set_name(v0, std::string(17, 'b')), (NameSetting{NameStatus::kTooLong, 16}));
  EXPECT_EQ(name_text(v0).text, "old");
  EXPECT_EQ(set_name(v0, std::string(16, 'b')), (NameSetting{NameStatus::kSet, 16}));
  EXPECT_EQ(std::string(v0.name.data(), 16), std::string(16, 'b'));
  EXPECT_EQ(name_text(v0).text, std::string(16, 'b'));
}

// The C interface gives what the C++ one gives, and leaves a record it
// refuses a name for as it was.
TEST(NamesFromC, ConvertAndSetAsTheLibraryDoes) {
  chtconv_name_text text{};
  ASSERT_EQ(chtconv_utf8_from_cp932("a\x83", 2, &text), CHTCONV_OK);
  EXPECT_EQ(std::string(text.text, text.size), "a\xef\xbf\xbd");
  ASSERT_EQ(text.lacking_count, 1U);
  EXPECT_EQ(text.lacking[0], 1U);
  chtconv_free(text.text);
  chtconv_free(text.lacking);
  ASSERT_EQ(chtconv_cp932_from_utf8("\xe3\x82\xb2", 3, &text), CHTCONV_OK);
  EXPECT_EQ(std::string(text.text, text.size), "\x83Q");
  EXPECT_EQ(text.lacking_count, 0U);
  chtconv_free(text.text);
  chtconv_free(text.lacking);

  chtconv_record_v1 record{};
  record.name[0] = 'x';
  int status = -1;
  std::size_t at = 0;
  const std::string long_name(35, 'a');
  ASSERT_EQ(chtconv_set_name_v1(&record, long_name.data(), long_name.size(), CHTCONV_LONG_NAME_REFUSE, &status, &at),
            CHTCONV_OK);
  EXPECT_EQ(status, CHTCONV_NAME_TOO_LONG);
  EXPECT_EQ(at, 34U);
  EXPECT_EQ(record.name[0], 'x');
  ASSERT_EQ(chtconv_set_name_v1(&record, long_name.data(), long_name.size(), CHTCONV_LONG_NAME_CUT, &status, &at),
            CHTCONV_OK);
  EXPECT_EQ(status, CHTCONV_NAME_CUT);
  EXPECT_EQ(std::string(record.name, 34), std::string(34, 'a'));
  chtconv_record_v0 old{};
  ASSERT_EQ(chtconv_set_name_v0(&old, "\xef\xbd\xb1", 3, CHTCONV_LONG_NAME_REFUSE, &status, &at), CHTCONV_OK);
  EXPECT_EQ(status, CHTCONV_NAME_SET);
  EXPECT_EQ(old.name[0], '\xb1');
  EXPECT_EQ(chtconv_set_name_v1(&record, "a", 1, 7, &status, &at), CHTCONV_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace chtconv
