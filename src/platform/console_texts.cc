#include "platform/console_texts.h"

#include <initializer_list>

#include "platform/console.h"

// Each literal is followed or preceded by the text it encodes.  A literal
// is split where a letter after a \x escape would otherwise be taken as
// one more hexadecimal digit of it; the split stays on one line, so the
// formatter is kept off the texts.

// clang-format off
// NOLINTBEGIN(bugprone-suspicious-missing-comma): the splits are deliberate.

namespace {

constexpr std::string_view kOpenBracket = "\x81y";   // 【
constexpr std::string_view kCloseBracket = "\x81z";  // 】

// Part by part, without building the line: a line is also printed when
// memory has run out.
void print_concatenated(std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    console_write(part);
}

}  // namespace

void print_banner() {
  console_write("Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n");
}

void print_usage() {
  static constexpr std::string_view kUsage[] = {
      // "  使用方法：チートファイルを与える\n"
      "  \x8eg\x97p\x95\xfb\x96@\x81" "F\x83`\x81[\x83g\x83t\x83@\x83" "C\x83\x8b\x82\xf0\x97^\x82\xa6\x82\xe9\n",
      // "　　処理１：.chtを与える→.wrk及び.txtを出力する\n"
      "\x81@\x81@\x8f\x88\x97\x9d\x82P\x81" "F.cht\x82\xf0\x97^\x82\xa6\x82\xe9\x81\xa8.wrk\x8by\x82\xd1.txt\x82\xf0\x8fo\x97\xcd\x82\xb7\x82\xe9\n",
      // "　　処理２：.txtを与える→.chtを作成する\n"
      "\x81@\x81@\x8f\x88\x97\x9d\x82Q\x81" "F.txt\x82\xf0\x97^\x82\xa6\x82\xe9\x81\xa8.cht\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\n",
      // "　　処理３：.wrkを与える→.chtを作成する\n\n"
      "\x81@\x81@\x8f\x88\x97\x9d\x82R\x81" "F.wrk\x82\xf0\x97^\x82\xa6\x82\xe9\x81\xa8.cht\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\n\n",
      // "  ・cht ファイルのバージョン（VER0, VER1）は自動判別します。\n"
      "  \x81" "Echt \x83t\x83@\x83" "C\x83\x8b\x82\xcc\x83o\x81[\x83W\x83\x87\x83\x93\x81iVER0, VER1\x81j\x82\xcd\x8e\xa9\x93\xae\x94\xbb\x95\xca\x82\xb5\x82\xdc\x82\xb7\x81" "B\n",
      // "　・txt,wrk から変換されるcht ファイルはVER1形式になります。\n"
      "\x81@\x81" "Etxt,wrk \x82\xa9\x82\xe7\x95\xcf\x8a\xb7\x82\xb3\x82\xea\x82\xe9" "cht \x83t\x83@\x83" "C\x83\x8b\x82\xcdVER1\x8c`\x8e\xae\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n",
      // "  ・cht から生成されるファイルは、元のファイル名に __(1/2) が付加されます。\n"
      "  \x81" "Echt \x82\xa9\x82\xe7\x90\xb6\x90\xac\x82\xb3\x82\xea\x82\xe9\x83t\x83@\x83" "C\x83\x8b\x82\xcd\x81" "A\x8c\xb3\x82\xcc\x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xc9 __(1/2) \x82\xaa\x95t\x89\xc1\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81" "B\n",
      // "　・上書き確認は行いません。（cht 作成時のみ例外）\n"
      "\x81@\x81" "E\x8f\xe3\x8f\x91\x82\xab\x8am\x94" "F\x82\xcd\x8ds\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "B\x81icht \x8d\xec\x90\xac\x8e\x9e\x82\xcc\x82\xdd\x97\xe1\x8aO\x81j\n",
      // "　・拡張子が複数付加されているファイルには対応していません。\n"
      "\x81@\x81" "E\x8ag\x92\xa3\x8eq\x82\xaa\x95\xa1\x90\x94\x95t\x89\xc1\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83t\x83@\x83" "C\x83\x8b\x82\xc9\x82\xcd\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "B\n",
      // "　・ワイルドカードにも対応しています。（拡張子は必須）\n"
      "\x81@\x81" "E\x83\x8f\x83" "C\x83\x8b\x83h\x83J\x81[\x83h\x82\xc9\x82\xe0\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\x81i\x8ag\x92\xa3\x8eq\x82\xcd\x95K\x90{\x81j\n",
      "\n",
  };
  for (std::string_view line : kUsage)
    console_write(line);
}

void print_file_not_found() {
  // " 【指定のファイルは存在しません】\n"
  console_write(" \x81y\x8ew\x92\xe8\x82\xcc\x83t\x83@\x83" "C\x83\x8b\x82\xcd\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81z\n");
}

void print_classification_error(std::string_view argument) {
  print_concatenated({
      // " 【ファイル判別エラー】ファイル ["
      " \x81y\x83t\x83@\x83" "C\x83\x8b\x94\xbb\x95\xca\x83G\x83\x89\x81[\x81z\x83t\x83@\x83" "C\x83\x8b [",
      argument,
      // "] には拡張子が含まれていません。\n"
      "] \x82\xc9\x82\xcd\x8ag\x92\xa3\x8eq\x82\xaa\x8a\xdc\x82\xdc\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "B\n",
  });
}

void print_export_progress(std::string_view tag, std::string_view input, std::string_view output) {
  // The tag runs straight into the input name; the closing bracket follows it.
  print_concatenated({" ", kOpenBracket, "cht2", tag, input, kCloseBracket, " -> ", output, "\n"});
}

void print_work_import_progress(std::string_view source, std::string_view target) {
  print_concatenated({" ", kOpenBracket, "wrk2cht", kCloseBracket, source, " -> ", target, "\n"});
}

void print_text_import_progress(std::string_view source, std::string_view target) {
  print_concatenated({" ", kOpenBracket, "txt2cht", kCloseBracket, source, " -> ", target, "\n"});
}

void print_backup_made(std::string_view target) {
  // "　　※バックアップ作成 ("
  print_concatenated({"\x81@\x81@\x81\xa6\x83o\x83" "b\x83N\x83" "A\x83" "b\x83v\x8d\xec\x90\xac (",
                      target, " -> ", target, ".bak)\n"});
}

void print_backup_failed(std::string_view target) {
  // "　　※バックアップ作成失敗 ("
  print_concatenated({"\x81@\x81@\x81\xa6\x83o\x83" "b\x83N\x83" "A\x83" "b\x83v\x8d\xec\x90\xac\x8e\xb8\x94s (",
                      target, " -> ", target, ".bak)\n"});
}

void print_write_error(std::string_view name) {
  print_concatenated({
      // " 【書き込みエラー】ファイル ["
      " \x81y\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x83G\x83\x89\x81[\x81z\x83t\x83@\x83" "C\x83\x8b [",
      name,
      // "] を書き込めませんでした。\n"
      "] \x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" "B\n",
  });
}

void print_read_error(std::string_view name) {
  print_concatenated({
      // " 【読み込みエラー】ファイル ["
      " \x81y\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83G\x83\x89\x81[\x81z\x83t\x83@\x83" "C\x83\x8b [",
      name,
      // "] を開けません。\n"
      "] \x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81" "B\n",
  });
}
// NOLINTEND(bugprone-suspicious-missing-comma)
// clang-format on
