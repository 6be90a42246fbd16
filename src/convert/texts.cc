#include "convert/texts.h"

#include <array>
#include <cstddef>

namespace {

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
    Text{TextId::kShorterThanHeader, "16 バイトのヘッダーより短いファイルです。足りないバイトを 0 として読みました。",
         "The file is shorter than the 16-byte header. Its missing bytes were read as zero."},
    Text{TextId::kUnknownVersion,
         "チートファイルではないか、バージョンが 0 でも 1 でもありません。何も書き出しませんでした。",
         "This is not a cheat file, or its version is neither 0 nor 1. Nothing was written."},
    Text{TextId::kFewerRecordsHead, "チートが ", "It holds "},
    Text{TextId::kFewerRecordsMiddle, " 件しかありません (ヘッダーでは ", " of the "},
    Text{TextId::kFewerRecordsTail, " 件)。ある分だけを書き出しました。",
         " cheats its header counts. Those there were written."},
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

const char* in(Language language, const char* japanese, const char* english) {
  return language == Language::kEnglish ? english : japanese;
}

}  // namespace

std::string_view text_in(Language language, TextId id) {
  const Text& text = kTexts.at(static_cast<std::size_t>(id));
  return in(language, text.japanese, text.english);
}
