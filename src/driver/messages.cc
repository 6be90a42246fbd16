#include "driver/messages.h"

#include "platform/console.h"

void print_banner() { console_text("Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n"); }

void print_usage() {
  static constexpr std::string_view kUsage[] = {
      "  使用方法：チートファイルを与える\n",
      "　　処理１：.chtを与える→.wrk及び.txtを出力する\n",
      "　　処理２：.txtを与える→.chtを作成する\n",
      "　　処理３：.wrkを与える→.chtを作成する\n\n",
      "  ・cht ファイルのバージョン（VER0, VER1）は自動判別します。\n",
      "　・txt,wrk から変換されるcht ファイルはVER1形式になります。\n",
      "  ・cht から生成されるファイルは、元のファイル名に __(1/2) が付加されます。\n",
      "　・上書き確認は行いません。（cht 作成時のみ例外）\n",
      "　・拡張子が複数付加されているファイルには対応していません。\n",
      "　・ワイルドカードにも対応しています。（拡張子は必須）\n",
      "\n",
  };
  for (std::string_view line : kUsage)
    console_text(line);
}

void print_file_not_found() { console_text(" 【指定のファイルは存在しません】\n"); }

void print_classification_error(std::string_view argument) {
  console_text(" 【ファイル判別エラー】ファイル [");
  console_name(argument);
  console_text("] には拡張子が含まれていません。\n");
}

void print_listing_too_large() {
  console_text(" 【メモリ不足】ワイルドカードに一致するファイルが多すぎて一覧を作れません。\n");
}

void print_press_any_key() { console_text(" 何かキーを押すと終了します。\n"); }
