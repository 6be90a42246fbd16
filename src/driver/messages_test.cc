// The driver's texts, compared byte for byte with the Japanese texts
// converted to code page 932 by iconv, independently of the program.

#include "driver/messages.h"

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

class DriverTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DriverTextTest, IsTheTextInCodePage932) {
  ConsoleCapture console;
  GetParam().print();
  EXPECT_EQ(console.bytes(), cp932(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DriverTextTest,
    ::testing::Values(TextCase{"Banner", print_banner, kBanner}, TextCase{"Usage", print_usage, kUsageUtf8},
                      TextCase{"FileNotFound", print_file_not_found, " 【指定のファイルは存在しません】\n"},
                      TextCase{"NoExtension", [] { print_classification_error(".x"); },
                               " 【ファイル判別エラー】ファイル [.x] には拡張子が含まれていません。\n"},
                      TextCase{"ListingTooLarge", print_listing_too_large,
                               " 【メモリ不足】ワイルドカードに一致するファイルが多すぎて一覧を作れません。\n"},
                      TextCase{"PressAnyKey", print_press_any_key, " 何かキーを押すと終了します。\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.title); });

// The line a window opened by Explorer ends with, pinned to its bytes.
TEST(DriverText, PressAnyKeyIsItsCodePage932Bytes) {
  ConsoleCapture console;
  print_press_any_key();
  EXPECT_EQ(console.bytes(), hex_bytes("20 89bd 82a9 834c 815b 82f0 899f 82b7 82c6 8f49 97b9 82b5 82dc 82b7 8142 0a"));
}

}  // namespace
