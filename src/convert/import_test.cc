// Both imports on whole source files, compared with the cheat file bytes
// laid out by hand.

#include <gtest/gtest.h>

#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "test_support.h"

namespace {

enum class Kind { kTextList, kWorkFile };

struct Imported {
  ConversionStatus result = ConversionStatus::kDone;
  std::string console;
  std::string cheat_file;
};

Imported import_source(Kind kind, const std::string& stored_source) {
  ScratchDirectory scratch;
  std::string source = scratch / (kind == Kind::kTextList ? "s.txt" : "s.wrk");
  write_file(source, stored_source);
  Imported imported;
  SourceName name{source, source};
  {
    RenderedEvents console;
    ImportNames names{name, scratch / "s.cht", scratch / "s.cht.bak"};
    imported.result = kind == Kind::kTextList ? import_text_list(system_file_system(), console, names)
                                              : import_work_file(system_file_system(), console, names);
    imported.console = console.bytes();
  }
  imported.cheat_file = read_file(scratch / "s.cht");
  return imported;
}

std::string hex_record(std::string_view name, std::uint32_t address, std::uint32_t value, int width_code) {
  return ver1_record_bytes(name, address, value, 0, 1, width_code);
}

struct ImportCase {
  const char* title;
  Kind kind;
  std::string stored_source;
  std::string cheat_file;
};

class ImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportTest, WritesTheCheatFile) {
  Imported imported = import_source(GetParam().kind, GetParam().stored_source);
  EXPECT_EQ(imported.result, ConversionStatus::kDone);
  EXPECT_EQ(imported.cheat_file, GetParam().cheat_file);
}

const std::string kWorkFile = crlf(kExampleWorkFile);

INSTANTIATE_TEST_SUITE_P(
    TextLists, ImportTest,
    ::testing::Values(
        ImportCase{"EmptySource", Kind::kTextList, "", header_bytes(1, 0)},
        ImportCase{"OnlyCommentsAndEmptyLines", Kind::kTextList, crlf("#a-1-1-x\n;b\n\n\n"), header_bytes(1, 0)},
        ImportCase{"ExportedLines", Kind::kTextList, crlf("07e0-1-ff-Coin\n07e0-4-0005-HP-MAX\n"),
                   header_bytes(1, 2) + hex_record("Coin", 0x7e0, 0xff, 0) + hex_record("HP-MAX", 0x7e0, 5, 2)},
        ImportCase{"BareLineFeedsAndNoFinalOne", Kind::kTextList, "7e0-2-12-A\n7e0-1-ff-Coin",
                   header_bytes(1, 2) + hex_record("A", 0x7e0, 0x12, 1) + hex_record("Coin", 0x7e0, 0xff, 0)},
        ImportCase{"LineOf600BytesIsTwoRecords", Kind::kTextList, "1-1-1-" + std::string(594, 'n') + "\n",
                   header_bytes(1, 2) + hex_record(std::string(34, 'n'), 1, 1, 0) + hex_record("", 0, 0, 0)},
        ImportCase{"ZeroByteLineIsSkipped", Kind::kTextList, std::string("\0abc\n1-1-1-A\n", 12),
                   header_bytes(1, 1) + hex_record("A", 1, 1, 0)},
        ImportCase{"LineWithoutDashGivesARecord", Kind::kTextList, "nodash\n",
                   header_bytes(1, 1) + hex_record("", 0, 0, 0)}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.title); });

INSTANTIATE_TEST_SUITE_P(
    WorkFiles, ImportTest,
    ::testing::Values(ImportCase{"ExportedFile", Kind::kWorkFile, kWorkFile, example_cheat_file()},
                      ImportCase{"NoLineFeedAfterEndLine", Kind::kWorkFile, kWorkFile.substr(0, kWorkFile.size() - 2),
                                 example_cheat_file()},
                      ImportCase{"EmptySource", Kind::kWorkFile, "", header_bytes(1, 0)},
                      ImportCase{"OnlyComments", Kind::kWorkFile, crlf("#VER1\n#a\n#b\n"), header_bytes(1, 0)},
                      ImportCase{"EndsAfterValueLine", Kind::kWorkFile, crlf("#VER1\nA\n1\n0x1\n010\nB\n2\n0x2\n"),
                                 header_bytes(1, 1) + hex_record("A", 1, 1, 0)},
                      ImportCase{"LastFlagsLineWithoutLineFeed", Kind::kWorkFile, "#VER1\nA\n1\n0x1\n010",
                                 header_bytes(1, 1) + hex_record("A", 1, 1, 0)},
                      ImportCase{"FirstLineDroppedEvenAsFieldLine", Kind::kWorkFile, "A\n1\n0x1\n010\nB\n",
                                 header_bytes(1, 1) + ver1_record_bytes("1", 0, 10, 'B' - '0', -38, -48)},
                      ImportCase{"LongFirstLineLosesOnly79", Kind::kWorkFile, std::string(79, '#') + "A\n1\n0x1\n010\n",
                                 header_bytes(1, 1) + hex_record("A", 1, 1, 0)},
                      ImportCase{"LineOf79IsTwoLines", Kind::kWorkFile,
                                 "#VER1\n" + std::string(79, 'n') + "\n1\n0x1\n010\n",
                                 header_bytes(1, 1) + ver1_record_bytes(std::string(34, 'n'), 0, 1, 0, 'x' - '0', 1)},
                      ImportCase{"ZeroBytePieceIsAnEmptyFieldLine", Kind::kWorkFile,
                                 std::string("#VER1\n\0zz\n1\n0x1\n010\n", 20),
                                 header_bytes(1, 1) + hex_record("", 1, 1, 0)}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.title); });

TEST(Import, ProgressLinesNameSourceAndTarget) {
  ScratchDirectory scratch;
  write_file(scratch / "s.txt", "");
  write_file(scratch / "s.wrk", "");
  WorkingDirectory inside(scratch.path());
  RenderedEvents console;
  import_text_list(system_file_system(), console, {{"s.txt", "s.TXT"}, "s.cht", "s.cht.bak"});
  import_work_file(system_file_system(), console, {{"s.wrk", "s.WRK"}, "s.cht", "s.cht.bak"});
  EXPECT_EQ(console.bytes(), cp932(" 【txt2cht】s.TXT -> s.cht\n"
                                   " 【wrk2cht】s.WRK -> s.cht\n"
                                   "　　※バックアップ作成 (s.cht -> s.cht.bak)\n"));
}

}  // namespace
