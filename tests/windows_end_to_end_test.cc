// What only the Windows program does, run as a real process under wine:
// names found without regard to case, folders given with '\', Unicode
// names, and the read-only attribute.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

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
}

}  // namespace
