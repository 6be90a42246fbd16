// Which names are taken for UTF-8 where the game reads CP932: those that
// are not CP932 and are well-formed UTF-8, and those valid in both that
// read as Japanese in UTF-8.
#include "formats/name_encoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using chtconv::is_cp932_text;
using chtconv::is_utf8_name;

struct NameCase {
  const char* title;
  std::string bytes;
  bool cp932;
  bool utf8_not_cp932;
};

class NameEncodingTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameEncodingTest, TellsUtf8OnlyWhereItCannotBeCp932) {
  EXPECT_EQ(is_cp932_text(GetParam().bytes), GetParam().cp932);
  EXPECT_EQ(is_utf8_name(GetParam().bytes), GetParam().utf8_not_cp932);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameEncodingTest,
    ::testing::Values(
        NameCase{"Empty", "", true, false}, NameCase{"Ascii", "Lives 99", true, false},
        NameCase{"HalfWidthKatakana", "\xa1\xb1\xdf", true, false},
        // The first and last lead byte of each range the code page fills,
        // with the first and last trail byte of each half.
        NameCase{"LeadBytes81To84", "\x81\x40\x84\xfc", true, false},
        NameCase{"LeadBytes87To9F", "\x87\x7e\x9f\x80", true, false},
        NameCase{"LeadBytesE0ToEA", "\xe0\x40\xea\xa4", true, false},
        NameCase{"LeadBytesEDAndEE", "\xed\x40\xee\xfc", true, false},
        NameCase{"UserDefinedAndIbmRowsF0ToFC", "\xf0\x40\xf9\xfc\xfa\x40\xfc\x4b", true, false},
        NameCase{"Cp932Japanese", "\x96\xb3\x8c\xc0\x83\x89\x83\x43\x83\x74", true, false},
        // Valid in both: CP932 where UTF-8 would read two-byte characters
        // (half-width katakana in pairs) or scattered code points.
        NameCase{"Cp932AndUtf8AlikeKatakana", "\xc3\xa9", true, false},
        NameCase{"Cp932KatakanaBesideUtf8Kana", "\xc3\xa9\xe3\x81\x82\x41", true, false},
        NameCase{"Cp932KanjiReadAsExtensionA", "\xe4\x93\x88\x41", true, false},
        NameCase{"Cp932KanjiReadAsHangul", "\xea\xb0\x88\x41", true, false},
        // Valid in both, and Japanese in UTF-8: kana (read as CP932 pairs),
        // kanji, a full-width digit and long vowel, a star, an emoji.
        NameCase{"Utf8KanaAlikeCp932Pairs", "\xe3\x81\x82\xe3\x81\x84", true, true},
        NameCase{"Utf8KanjiAlikeCp932", "\xe4\xbd\x93\xe5\x8a\x9b 99", true, true},
        NameCase{"Utf8FullWidthAlikeCp932", "HP\xef\xbc\x99\xe3\x83\xbc", false, true},
        NameCase{"Utf8StarAndKana", "\xe2\x98\x85\xe3\x82\xa2", false, true},
        NameCase{"Utf8EmojiAlikeCp932UserDefined", "\xf0\x9f\x98\x80", true, true},
        // UTF-8 that is no CP932: a lead byte at the end, a trail byte out
        // of range, a byte CP932 has no character for.
        NameCase{"Utf8Japanese", "\xe7\x84\xa1\xe9\x99\x90\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x95", false, true},
        NameCase{"Utf8AccentBeforeAscii", "Caf\xc3\xa9!\xd0\x80", false, true},
        NameCase{"Utf8ThreeBytes", "\xe2\x98\x85", false, true},
        // Neither: no warning, the bytes are no text the import can name.
        NameCase{"LeadByteAlone", "\x82", false, false}, NameCase{"UnfilledLeadByte85", "\x85\x40", false, false},
        NameCase{"UnfilledLeadByteEB", "\xeb\x40", false, false}, NameCase{"TrailByte7F", "\x81\x7f", false, false},
        NameCase{"Byte80", "\x80", false, false}, NameCase{"ByteA0", "\xa0", false, false},
        NameCase{"ByteFD", "\xfd", false, false}, NameCase{"OverlongUtf8", "\xc0\x80", false, false},
        NameCase{"Utf8Surrogate", "\xed\xa0\x80", false, false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.title); });

}  // namespace
