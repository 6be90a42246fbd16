// The console texts, compared byte for byte with the Japanese texts
// converted to code page 932 by iconv, independently of the program.

#include "platform/console_texts.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "test_support.h"

namespace {

std::string captured(const std::function<void()>& print) {
  std::string sink;
  capture_console(&sink);
  print();
  capture_console(nullptr);
  return sink;
}

struct TextCase {
  const char* title;
  std::function<void()> print;
  const char* utf8;
};

class ConsoleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextTest, IsTheTextInCodePage932) { EXPECT_EQ(captured(GetParam().print), cp932(GetParam().utf8)); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleTextTest,
    ::testing::Values(TextCase{"Banner", print_banner, "Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n"},
                      TextCase{"Usage", print_usage, kUsageUtf8},
                      TextCase{"FileNotFound", print_file_not_found, " 【指定のファイルは存在しません】\n"},
                      TextCase{"NoExtension", [] { print_classification_error(".x"); },
                               " 【ファイル判別エラー】ファイル [.x] には拡張子が含まれていません。\n"},
                      TextCase{"ExportProgress", [] { print_export_progress("txt ", "a.CHT", "a__1.txt"); },
                               " 【cht2txt a.CHT】 -> a__1.txt\n"},
                      TextCase{"WorkImportProgress", [] { print_work_import_progress("a.WRK", "a.cht"); },
                               " 【wrk2cht】a.WRK -> a.cht\n"},
                      TextCase{"TextImportProgress", [] { print_text_import_progress("a.TXT", "a.cht"); },
                               " 【txt2cht】a.TXT -> a.cht\n"},
                      TextCase{"BackupMade", [] { print_backup_made("d/a.cht"); },
                               "　　※バックアップ作成 (d/a.cht -> d/a.cht.bak)\n"},
                      TextCase{"BackupFailed", [] { print_backup_failed("a.cht"); },
                               "　　※バックアップ作成失敗 (a.cht -> a.cht.bak)\n"},
                      TextCase{"WriteError", [] { print_write_error("a.cht"); },
                               " 【書き込みエラー】ファイル [a.cht] を書き込めませんでした。\n"},
                      TextCase{"ReadError", [] { print_read_error("a.TXT"); },
                               " 【読み込みエラー】ファイル [a.TXT] を開けません。\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.title); });

TEST(ConsoleText, NamesPassThroughByteForByte) {
  // A name in Shift-JIS bytes is not re-encoded on its way to the console.
  std::string name = "\x83Q\x81[\x83\x80.CHT";
  EXPECT_EQ(captured([&] { print_export_progress("wrk1", name, "x"); }),
            " \x81y"
            "cht2wrk1" +
                name + "\x81z -> x\n");
}

}  // namespace
