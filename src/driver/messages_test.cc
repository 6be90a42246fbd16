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
                               " 【ファイル判別エラー】ファイル [.x] には拡張子が含まれていません。\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.title); });

}  // namespace
