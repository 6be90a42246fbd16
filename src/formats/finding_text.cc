#include "chtconv/finding_text.h"

#include <array>

namespace chtconv {
inline namespace v1 {

namespace {

struct FindingSentences {
  FindingKind kind;
  std::string_view japanese;
  std::string_view english;
};

constexpr std::array kFindingSentences = {
    FindingSentences{FindingKind::kUtf16,
                     "UTF-16 で書かれています。そのままバイトとして読んだため、中身は正しく読めていません。",
                     "Written in UTF-16. It was read as bytes as they are, so its content was not read correctly."},
    FindingSentences{FindingKind::kLineTooLong, "行が長すぎます。途中で区切り、残りを次の行として読みました。",
                     "The line is too long. It was cut, and the rest read as the next line."},
    FindingSentences{FindingKind::kNoNumber, "数値がありません。0 として読みました。",
                     "There is no number. It was read as 0."},
    FindingSentences{FindingKind::kTextAfterNumber,
                     "数値の後に余分な文字があります。数値だけを読み、残りは無視しました。",
                     "There is more text after the number. Only the number was read; the rest was ignored."},
    FindingSentences{FindingKind::kNumberTooLarge, "数値が 32 ビットに収まりません。下位 32 ビットだけを読みました。",
                     "The number does not fit in 32 bits. Only its low 32 bits were read."},
    FindingSentences{FindingKind::kNameCut, "名前が 34 バイトを超えています。34 バイトで切りました。",
                     "The name is longer than 34 bytes. It was cut at 34 bytes."},
    FindingSentences{FindingKind::kFlagsNotThreeCharacters,
                     "フラグの行が 3 文字ではありません。行の先頭 3 バイトをフラグとして読みました。",
                     "The flags line is not 3 characters. Its first 3 bytes were read as the flags."},
    FindingSentences{FindingKind::kFlagsNotDigits,
                     "フラグに数字でない文字があります。その文字コードから '0' を引いた値として読みました。",
                     "A flag is not a digit. It was read as its character code less '0'."},
    FindingSentences{FindingKind::kFieldLinesLeftOver,
                     "フラグの行がないまま終わっています。この行からの項目はチートになりませんでした。",
                     "The file ends without a flags line. The fields from this line on made no cheat."},
    FindingSentences{FindingKind::kZeroByte,
                     "行にゼロのバイトがあります。ゼロのバイトのある行は、その手前までを読みました。",
                     "The line holds a zero byte. It was read up to that byte."},
    FindingSentences{FindingKind::kCycleShifted,
                     "名前・アドレス・値・フラグの 4 行がそろっていません。ここから行がずれたまま読みました。",
                     "The 4 lines of name, address, value and flags are out of step. From here on they were read "
                     "shifted."},
    FindingSentences{
        FindingKind::kMissingFields,
        "「-」で区切られた 4 つの項目がそろっていません。ない項目はバイト数 1、値 0、名前なしとして読みました。",
        "The 4 fields separated by '-' are not all there. Missing fields were read as byte count 1, value 0 and no "
        "name."},
    FindingSentences{FindingKind::kByteCountOutOfRange,
                     "バイト数が 1 から 4 ではありません。幅はその数を 256 で割った余りから決めました。",
                     "The byte count is not 1 to 4. The width was taken from the count modulo 256."},
    FindingSentences{FindingKind::kValueTooWide, "値がバイト数の幅に収まりません。幅に切り詰めずに取り込みました。",
                     "The value does not fit in the width of its byte count. It was taken in without being cut to "
                     "the width."},
    FindingSentences{
        FindingKind::kNameUtf8,
        "名前が UTF-8 で書かれています。ゲームは CP932 (Shift-JIS) で読むため文字化けしますが、そのまま取り"
        "込みました。ファイルを CP932 で保存し直してください (Vim なら :set fenc=cp932 の後に :w)。",
        "The name is written in UTF-8. The game reads CP932 (Shift-JIS) and shows it garbled; it was taken "
        "in as it is. Save the file again as CP932 (in Vim, :set fenc=cp932 and then :w)."},
    FindingSentences{FindingKind::kAddressInHexadecimal,
                     "アドレスに 16 進数の「0x」があります。アドレスは 10 進数で書くため、0 として読みました。",
                     "The address holds a hexadecimal \"0x\". Addresses are written in decimal, so it was read as 0."},
};

}  // namespace

std::string_view finding_sentence(FindingKind kind, Language language) {
  for (const FindingSentences& sentences : kFindingSentences) {
    if (sentences.kind == kind)
      return language == Language::kEnglish ? sentences.english : sentences.japanese;
  }
  return {};
}

std::string left_out_sentence(std::uint64_t count, Language language) {
  std::string number = std::to_string(count);
  if (language == Language::kEnglish)
    return "Too many warnings: the " + number + " from this line on were left out.";
  return "警告が多いため、この行からの " + number + " 件は省きました。";
}

}  // namespace v1
}  // namespace chtconv
