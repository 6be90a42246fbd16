/*
 * Compares whole results of system_path, first for fixed names, then for a bare name whose
 * expected path is built from the current directory at run time.
 */
#include "platform/files/win32_long_path.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

std::wstring current_directory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
  return {buffer, length};
}

TEST(SystemPath, WholeAndNormalisedAndLongInItsPrefixedForm) {
  // 300 characters alone exceed the limit of MAX_PATH - 12 = 248, so paths holding this part come
  // back prefixed.
  const std::wstring long_part(300, L'a');
  const std::string long_utf8(300, 'a');
  const std::pair<std::string, std::wstring> cases[] = {
      {"C:\\dir\\..\\game.cht", L"C:\\game.cht"},
      {"C:/dir/./game.cht", L"C:\\dir\\game.cht"},
      {"C:\\" + long_utf8 + "\\g.cht", L"\\\\?\\C:\\" + long_part + L"\\g.cht"},
      {"C:/" + long_utf8 + "/x/../g.cht", L"\\\\?\\C:\\" + long_part + L"\\g.cht"},
      {"\\\\host\\share\\" + long_utf8, L"\\\\?\\UNC\\host\\share\\" + long_part},
      {"\\\\host\\share\\g.cht", L"\\\\host\\share\\g.cht"},
      {"\\\\?\\C:\\kept/as/it/is", L"\\\\?\\C:\\kept/as/it/is"},
      {"\\\\.\\NUL", L"\\\\.\\NUL"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(system_path(name), expected) << name;
}

TEST(SystemPath, ABareNameIsInTheCurrentDirectory) {
  std::wstring directory = current_directory();
  // Separator and name add at most 9 characters: a directory of 237 gives 246, below 248, so the
  // result has no added prefix.
  if (directory.size() + 10 >= MAX_PATH - 12)
    GTEST_SKIP() << "the current directory is itself near the classic limit";
  // A drive's root, such as C:\, already ends in its separator.
  std::wstring separator = directory.ends_with(L"\\") ? L"" : L"\\";
  EXPECT_EQ(system_path("game.cht"), directory + separator + L"game.cht");
}

}  // namespace
