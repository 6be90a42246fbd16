#include "convert/texts.h"

#include <array>
#include <cstddef>

#include "platform/console.h"

namespace {

using chtconv::FindingKind;

struct Text {
  TextId id;
  const char* japanese;
  // ASCII, line for line the Japanese text's, its names and numbers in
  // the same places.
  const char* english;
};

// In the order of TextId.
constexpr std::array kTexts = {
    Text{TextId::kUsage,
         "  使用方法：チートファイルを与える\n"
         "　　処理１：.chtを与える→.wrk及び.txtを出力する\n"
         "　　処理２：.txtを与える→.chtを作成する\n"
         "　　処理３：.wrkを与える→.chtを作成する\n\n"
         "  ・cht ファイルのバージョン（VER0, VER1）は自動判別します。\n"
         "　・txt,wrk から変換されるcht ファイルはVER1形式になります。\n"
         "  ・cht から生成されるファイルは、元のファイル名に __(1/2) が付加されます。\n"
         "　・上書き確認は行いません。（cht 作成時のみ例外）\n"
         "　・拡張子が複数付加されているファイルには対応していません。\n"
         "　・ワイルドカードにも対応しています。（拡張子は必須）\n"
         "\n",
         "  Usage: give it a cheat file\n"
         "    Operation 1: give a .cht -> a .wrk and a .txt are written\n"
         "    Operation 2: give a .txt -> a .cht is created\n"
         "    Operation 3: give a .wrk -> a .cht is created\n\n"
         "  - The version of a cht file (VER0, VER1) is recognised automatically.\n"
         "  - A cht file converted from a txt or wrk file is in the VER1 form.\n"
         "  - Files made from a cht get __(1/2) added to the original file name.\n"
         "  - Nothing asks before a file is overwritten (creating a cht is the one exception).\n"
         "  - Files that carry more than one extension are not supported.\n"
         "  - Wildcards are supported as well (an extension is required).\n"
         "\n"},
    Text{TextId::kFileNotFound, " 【指定のファイルは存在しません】\n", " [The specified file does not exist]\n"},
    Text{TextId::kClassificationErrorHead, " 【ファイル判別エラー】ファイル [",
         " [File classification error] The file ["},
    Text{TextId::kClassificationErrorTail, "] には拡張子が含まれていません。\n", "] contains no extension.\n"},
    Text{TextId::kListingTooLarge, " 【メモリ不足】ワイルドカードに一致するファイルが多すぎて一覧を作れません。\n",
         " [Out of memory] Too many files match the wildcard to make a list of them.\n"},
    Text{TextId::kPressAnyKey, " 何かキーを押すと終了します。\n", " Press any key to exit.\n"},
    Text{TextId::kProgressOpen, " 【", " ["},
    Text{TextId::kProgressClose, "】", "]"},
    Text{TextId::kBackupMadeHead, "　　※バックアップ作成 (", "    * Backup made ("},
    Text{TextId::kBackupFailedHead, "　　※バックアップ作成失敗 (", "    * Backup failed ("},
    Text{TextId::kWriteErrorHead, " 【書き込みエラー】ファイル [", " [Write error] The file ["},
    Text{TextId::kWriteErrorTail, "] を書き込めませんでした。\n", "] could not be written.\n"},
    Text{TextId::kReadErrorHead, " 【読み込みエラー】ファイル [", " [Read error] The file ["},
    Text{TextId::kReadErrorTail, "] を開けません。\n", "] cannot be opened.\n"},
    Text{TextId::kLeftOutHead, "警告が多いため、この行からの ", "Too many warnings: the "},
    Text{TextId::kLeftOutTail, " 件は省きました。", " from this line on were left out."},
    Text{TextId::kNotACheatFile, "チートファイルではありません (16 バイトのヘッダーより短いファイルです)。",
         "This is not a cheat file (it is shorter than the 16-byte header)."},
    Text{TextId::kUnknownVersion, "チートファイルのバージョンが 0 でも 1 でもありません。何も書き出しませんでした。",
         "The version of the cheat file is neither 0 nor 1. Nothing was written."},
    Text{TextId::kFewerRecordsHead, "チートが ", "It holds "},
    Text{TextId::kFewerRecordsMiddle, " 件しかありません (ヘッダーでは ", " cheats only (its header counts "},
    Text{TextId::kFewerRecordsTail, " 件)。ある分だけを書き出しました。", "). Those there were written."},
    Text{TextId::kNoMatch, "一致するファイルがありません。", "No file matches."},
    Text{TextId::kFolder, "フォルダーです。ファイルを指定してください。", "This is a folder. Give a file."},
};
static_assert(kTexts.size() == static_cast<std::size_t>(TextId::kCount));

constexpr bool in_order() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (kTexts[i].id != static_cast<TextId>(i))
      return false;
  }
  return true;
}
static_assert(in_order());

struct FindingText {
  FindingKind kind;
  // What was found, and what the import made of it.
  const char* japanese;
  const char* english;
};

constexpr std::array kFindingTexts = {
    FindingText{FindingKind::kUtf16,
                "UTF-16 で書かれています。そのままバイトとして読んだため、中身は正しく読めていません。",
                "Written in UTF-16. It was read as bytes as they are, so its content was not read correctly."},
    FindingText{FindingKind::kLineTooLong, "行が長すぎます。途中で区切り、残りを次の行として読みました。",
                "The line is too long. It was cut, and the rest read as the next line."},
    FindingText{FindingKind::kNoNumber, "数値がありません。0 として読みました。",
                "There is no number. It was read as 0."},
    FindingText{FindingKind::kTextAfterNumber, "数値の後に余分な文字があります。数値だけを読み、残りは無視しました。",
                "There is more text after the number. Only the number was read; the rest was ignored."},
    FindingText{FindingKind::kNumberTooLarge, "数値が 32 ビットに収まりません。下位 32 ビットだけを読みました。",
                "The number does not fit in 32 bits. Only its low 32 bits were read."},
    FindingText{FindingKind::kNameCut, "名前が 34 バイトを超えています。34 バイトで切りました。",
                "The name is longer than 34 bytes. It was cut at 34 bytes."},
    FindingText{FindingKind::kFlagsNotThreeCharacters,
                "フラグの行が 3 文字ではありません。行の先頭 3 バイトをフラグとして読みました。",
                "The flags line is not 3 characters. Its first 3 bytes were read as the flags."},
    FindingText{FindingKind::kFlagsNotDigits,
                "フラグに数字でない文字があります。その文字コードから '0' を引いた値として読みました。",
                "A flag is not a digit. It was read as its character code less '0'."},
    FindingText{FindingKind::kFieldLinesLeftOver,
                "フラグの行がないまま終わっています。この行からの項目はチートになりませんでした。",
                "The file ends without a flags line. The fields from this line on made no cheat."},
    FindingText{FindingKind::kZeroByte,
                "行にゼロのバイトがあります。ゼロのバイトのある行は、その手前までを読みました。",
                "The line holds a zero byte. It was read up to that byte."},
    FindingText{FindingKind::kCycleShifted,
                "名前・アドレス・値・フラグの 4 行がそろっていません。ここから行がずれたまま読みました。",
                "The 4 lines of name, address, value and flags are out of step. From here on they were read "
                "shifted."},
    FindingText{
        FindingKind::kMissingFields,
        "「-」で区切られた 4 つの項目がそろっていません。ない項目はバイト数 1、値 0、名前なしとして読みました。",
        "The 4 fields separated by '-' are not all there. Missing fields were read as byte count 1, value 0 and no "
        "name."},
    FindingText{FindingKind::kByteCountOutOfRange,
                "バイト数が 1 から 4 ではありません。幅はその数を 256 で割った余りから決めました。",
                "The byte count is not 1 to 4. The width was taken from the count modulo 256."},
    FindingText{FindingKind::kValueTooWide, "値がバイト数の幅に収まりません。幅に切り詰めずに取り込みました。",
                "The value does not fit in the width of its byte count. It was taken in without being cut to the "
                "width."},
};

const char* in(Language language, const char* japanese, const char* english) {
  return language == Language::kEnglish ? english : japanese;
}

}  // namespace

std::string_view text_in(Language language, TextId id) {
  const Text& text = kTexts.at(static_cast<std::size_t>(id));
  return in(language, text.japanese, text.english);
}

std::string_view text(TextId id) { return text_in(console_language(), id); }

std::optional<std::string_view> finding_text_in(Language language, FindingKind kind) {
  for (const FindingText& text : kFindingTexts) {
    if (text.kind == kind)
      return in(language, text.japanese, text.english);
  }
  return std::nullopt;
}
