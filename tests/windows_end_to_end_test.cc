// What only the Windows program does, run as a real process under wine:
// names found without regard to case, folders given with '\', Unicode
// names and patterns, paths beyond 260 characters, attributes and the
// read-only attribute, CR LF in a redirect (warnings too), "/?" for help.

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console/win32_text.h"
#include "test_support_win32.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsEndToEnd, NamesAreFoundWithoutRegardToCase) {
  ScratchDirectory scratch;
  write_file(scratch / "game.txt", crlf("7e0-1-ff-Coin\n"));
  RunResult result = run_chtconv(scratch.path(), {"GAME.TXT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(" 【txt2cht】GAME.TXT -> GAME.cht\n"));
  EXPECT_EQ(read_file(scratch / "game.cht"), header_bytes(1, 1) + ver1_record_bytes("Coin", 0x7e0, 0xff, 0, 1, 0));
}

TEST(WindowsEndToEnd, SlashQuestionMarkAsksForHelp) {
  ScratchDirectory scratch;
  RunResult result = run_chtconv(scratch.path(), {"/?"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kBanner + cp932(kUsageUtf8));
}

TEST(WindowsEndToEnd, FolderGivenWithBackslash) {
  ScratchDirectory scratch;
  make_directory(scratch / "sub");
  write_file(scratch / "sub/game.cht", example_cheat_file());
  RunResult result = run_chtconv(scratch.path(), {"sub\\game.cht"});
  EXPECT_EQ(result.out, kBanner + exported("sub\\game.CHT", "sub\\game"));
  EXPECT_EQ(directory_entries(scratch / "sub"), (std::vector<std::string>{"game.cht", "game__1.txt", "game__1.wrk"}));
  EXPECT_NE(read_file(scratch / "sub/game__1.wrk").find("#cht=sub\\game.CHT\r\n"), std::string::npos);
}

TEST(WindowsEndToEnd, UnicodeNameIsFoundAndShownInCodePage932) {
  ScratchDirectory scratch;
  // ゲーム and 가 (which code page 932 lacks), in UTF-8.
  const std::u8string stem = u8"\u30b2\u30fc\u30e0\uac00";
  std::ofstream(fs::path(scratch.path()) / (stem + u8".cht"), std::ios::binary) << example_cheat_file();
  std::string argument(reinterpret_cast<const char*>(stem.data()), stem.size());
  RunResult result = run_chtconv(scratch.path(), {argument + ".cht"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【cht2wrk1") + "\x83Q\x81[\x83\x80?" + cp932(".CHT】 -> ") +
                            "\x83Q\x81[\x83\x80?" + cp932("__1.wrk\n 【cht2txt ") + "\x83Q\x81[\x83\x80?" +
                            cp932(".CHT】 -> ") + "\x83Q\x81[\x83\x80?" + cp932("__1.txt\n"));
  EXPECT_TRUE(fs::exists(fs::path(scratch.path()) / (stem + u8"__1.wrk")));
  EXPECT_TRUE(fs::exists(fs::path(scratch.path()) / (stem + u8"__1.txt")));
}

TEST(WindowsEndToEnd, ReadOnlyTargetKeepsItsBytes) {
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", crlf("#VER1\nA\n1\n0x01\n010\n"));
  write_file(scratch / "g.cht", "old target");
  fs::permissions(scratch / "g.cht", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  RunResult result = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"
                                        " 【書き込みエラー】ファイル [g.cht] を書き込めませんでした。\n"));
  EXPECT_EQ(read_file(scratch / "g.cht"), "old target");
  EXPECT_EQ(directory_entries(scratch.path()), (std::vector<std::string>{"g.cht", "g.cht.bak", "g.wrk"}));
  // The backup is not read-only, so that the next import can replace it.
  EXPECT_EQ(GetFileAttributesW(wide_from_utf8(scratch / "g.cht.bak").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

// The form in which this test's own file calls reach a long path.
std::string long_form(const std::string& path) { return "\\\\?\\" + fs::absolute(path).make_preferred().string(); }

// The names in a folder of any length, sorted, without "." and "..".
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  HANDLE listing = FindFirstFileW(wide_from_utf8(folder + "\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE)
    return names;
  do {
    std::string name = utf8_from_wide(entry.cFileName);
    if (name != "." && name != "..")
      names.push_back(name);
  } while (FindNextFileW(listing, &entry) != 0);
  FindClose(listing);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowsEndToEnd, PathsBeyondTheClassicLimitConvert) {
  ScratchDirectory scratch;
  // Three folders of 100 characters: every path below is over 300 long.
  std::string folder = std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\" + std::string(100, 'f');
  std::string inside = long_form(scratch / folder);
  std::error_code error;
  fs::create_directories(inside, error);
  ASSERT_FALSE(error) << error.message();
  write_file(inside + "\\game.cht", example_cheat_file());
  write_file(inside + "\\game.wrk", kExampleWorkFile);
  RunResult exported_run = run_chtconv(scratch.path(), {folder + "\\game.cht"});
  EXPECT_EQ(exported_run.out, kBanner + exported(folder + "\\game.CHT", folder + "\\game"));
  EXPECT_EQ(read_file(inside + "\\game__1.wrk").substr(0, 7), "#VER1\r\n");
  // An import over the cheat file, named by its whole path: the backup and
  // the replace reach that far too.
  std::string whole = fs::absolute(scratch / folder).string();
  RunResult imported = run_chtconv(scratch.path(), {whole + "\\game.wrk"});
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(read_file(inside + "\\game.cht"), example_cheat_file());
  EXPECT_EQ(read_file(inside + "\\game.cht.bak"), example_cheat_file());
  EXPECT_EQ(names_in(inside),
            (std::vector<std::string>{"game.cht", "game.cht.bak", "game.wrk", "game__1.txt", "game__1.wrk"}));
}

TEST(WindowsEndToEnd, ANameCodePage932LacksIsShownWithAQuestionMark) {
  ScratchDirectory scratch;
  std::ofstream(fs::path(scratch.path()) / u8"Caf\u00e9.cht", std::ios::binary) << example_cheat_file();
  RunResult result = run_chtconv(scratch.path(), {"Caf\xc3\xa9.cht"});
  EXPECT_EQ(result.out, kBanner + exported("Caf?.CHT", "Caf?"));
  std::ifstream work_file(fs::path(scratch.path()) / u8"Caf\u00e9__1.wrk", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(work_file), std::istreambuf_iterator<char>()};
  EXPECT_NE(bytes.find("#cht=Caf?.CHT\r\n"), std::string::npos);
}

TEST(WindowsEndToEnd, PatternsCountCharactersAndFoldEveryLetter) {
  struct Case {
    const char8_t* file;
    const char* pattern;
    const char* shown_stem;
  };
  const Case cases[] = {
      // ゲーム.cht by *ー?.cht: ム is one character of three bytes.
      {u8"\u30b2\u30fc\u30e0.cht", "*\xe3\x83\xbc?.cht", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"},
      // ＡＢＣ.cht by ａｂｃ*, as the single name ａｂｃ.cht finds it.
      {u8"\uff21\uff22\uff23.cht", "\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83*", "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    ScratchDirectory scratch;
    std::ofstream(fs::path(scratch.path()) / c.file, std::ios::binary) << example_cheat_file();
    RunResult result = run_chtconv(scratch.path(), {c.pattern});
    EXPECT_EQ(result.out, kBanner + exported(std::string(c.shown_stem) + ".CHT", c.shown_stem));
  }
}

DWORD attributes_of(const std::string& path) { return GetFileAttributesW(wide_from_utf8(path).c_str()); }

TEST(WindowsEndToEnd, AReplacedFileAndItsBackupKeepHiddenAndSystem) {
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", crlf(kExampleWorkFile));
  write_file(scratch / "g.cht", "old target");
  constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  SetFileAttributesW(wide_from_utf8(scratch / "g.cht").c_str(), kHiddenSystem);
  if ((attributes_of(scratch / "g.cht") & kHiddenSystem) != kHiddenSystem)
    GTEST_SKIP() << "the scratch file system keeps no hidden or system attribute (under wine: no user xattrs)";
  RunResult result = run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(result.out, kBanner + cp932(" 【wrk2cht】g.WRK -> g.cht\n"
                                        "　　※バックアップ作成 (g.cht -> g.cht.bak)\n"));
  EXPECT_EQ(read_file(scratch / "g.cht"), example_cheat_file());
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), "old target");
  EXPECT_EQ(attributes_of(scratch / "g.cht") & kHiddenSystem, kHiddenSystem);
  EXPECT_EQ(attributes_of(scratch / "g.cht.bak") & kHiddenSystem, kHiddenSystem);
  // The next import backs up a cheat file that is plain again: the backup
  // follows it.
  SetFileAttributesW(wide_from_utf8(scratch / "g.cht").c_str(), FILE_ATTRIBUTE_NORMAL);
  run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(attributes_of(scratch / "g.cht") & kHiddenSystem, 0u);
  EXPECT_EQ(attributes_of(scratch / "g.cht.bak") & kHiddenSystem, 0u);
}

// A file's access list in SDDL: only the entries set on the file itself,
// and whether it inherits.
std::wstring access_list_of(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = wide_from_utf8(path);
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return L"<none>";
  LPWSTR text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                       nullptr);
  std::wstring sddl = text != nullptr ? text : L"<none>";
  LocalFree(text);
  LocalFree(descriptor);
  return sddl;
}

TEST(WindowsEndToEnd, TheBackupTakesTheCheatFilesAccessList) {
  ScratchDirectory scratch;
  write_file(scratch / "g.wrk", crlf(kExampleWorkFile));
  write_file(scratch / "g.cht", "old target");
  // Everyone may read, the owner may do everything, nothing inherited.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1, &wanted,
                                                       nullptr);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted);
  std::wstring cheat_file = wide_from_utf8(scratch / "g.cht");
  SetNamedSecurityInfoW(cheat_file.data(), SE_FILE_OBJECT,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                        nullptr);
  LocalFree(wanted);
  std::wstring before = access_list_of(scratch / "g.cht");
  if (before.find(L"D:P") != 0)
    GTEST_SKIP() << "the file system keeps no access list of its own for a file (wine does not)";
  run_chtconv(scratch.path(), {"g.wrk"});
  EXPECT_EQ(read_file(scratch / "g.cht.bak"), "old target");
  EXPECT_EQ(access_list_of(scratch / "g.cht.bak"), before);
}

TEST(WindowsEndToEnd, RedirectedConsoleOutputEndsItsLinesInCrLf) {
  ScratchDirectory scratch;
  write_file(scratch / "game.cht", example_cheat_file());
  RunResult result = run_chtconv_as_written(scratch.path(), {"game.cht"});
  EXPECT_EQ(result.out, crlf(kBanner + exported("game.CHT", "game")));
}

TEST(WindowsEndToEnd, RedirectedWarningsEndTheirLinesInCrLf) {
  ScratchDirectory scratch;
  write_file(scratch / "game.txt", crlf("zz-1-ff-Coin\n"));
  RunResult result = run_chtconv_as_written(scratch.path(), {"game.txt"});
  EXPECT_EQ(result.out, crlf(kBanner + cp932(" 【txt2cht】game.TXT -> game.cht\n")));
  EXPECT_EQ(result.err, "game.txt:1: " + cp932("数値がありません。0 として読みました。") + "\r\n");
}

}  // namespace
