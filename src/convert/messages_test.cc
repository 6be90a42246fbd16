// The conversions' texts, compared byte for byte with the Japanese texts
// converted to code page 932 by iconv, independently of the program.

#include "convert/messages.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

struct TextCase {
  const char* title;
  std::function<void()> print;
  const char* utf8;
};

class ConversionTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConversionTextTest, IsTheTextInCodePage932) {
  ConsoleCapture console;
  GetParam().print();
  EXPECT_EQ(console.bytes(), cp932(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConversionTextTest,
    ::testing::Values(TextCase{"ExportProgress", [] { print_export_progress("txt ", "a.CHT", "a__1.txt"); },
                               " 【cht2txt a.CHT】 -> a__1.txt\n"},
                      TextCase{"WorkImportProgress", [] { print_work_import_progress("a.WRK", "a.cht"); },
                               " 【wrk2cht】a.WRK -> a.cht\n"},
                      TextCase{"TextImportProgress", [] { print_text_import_progress("a.TXT", "a.cht"); },
                               " 【txt2cht】a.TXT -> a.cht\n"},
                      TextCase{"BackupMade", [] { print_backup_made("d/a.cht", "d/a.cht.bak"); },
                               "　　※バックアップ作成 (d/a.cht -> d/a.cht.bak)\n"},
                      TextCase{"BackupFailed", [] { print_backup_failed("a.cht", "a.cht.bak"); },
                               "　　※バックアップ作成失敗 (a.cht -> a.cht.bak)\n"},
                      TextCase{"WriteError", [] { print_write_error("a.cht"); },
                               " 【書き込みエラー】ファイル [a.cht] を書き込めませんでした。\n"},
                      TextCase{"ReadError", [] { print_read_error("a.TXT"); },
                               " 【読み込みエラー】ファイル [a.TXT] を開けません。\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.title); });

TEST(ConversionText, NamesAreWrittenAsTheSystemRecordsThem) {
  // Not as a text of the program: on POSIX systems the bytes as they are,
  // on Windows the Unicode name in code page 932.
  ConsoleCapture console;
  print_export_progress("wrk1", kGameNameUtf8, "x");
  EXPECT_EQ(console.bytes(), cp932(" 【cht2wrk1") + std::string(kGameNameRecorded) + cp932("】 -> x\n"));
}

}  // namespace
