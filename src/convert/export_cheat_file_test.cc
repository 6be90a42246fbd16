#include "convert/export_cheat_file.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/console.h"
#include "test_records.h"
#include "test_support.h"

namespace {

struct FixCase {
  std::int8_t width_code;
  std::uint32_t value;
  std::int8_t fixed;
};

class WidthFixTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(WidthFixTest, GivesTheCode) {
  CheatRecordV1 record = ver1_record("N", 0, static_cast<std::int32_t>(GetParam().value), GetParam().width_code);
  fix_width_code(record);
  EXPECT_EQ(record.width_code, GetParam().fixed) << int{GetParam().width_code} << " " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Codes, WidthFixTest,
                         ::testing::Values(FixCase{0, 0, 0}, FixCase{3, 0xffffffff, 3}, FixCase{4, 0x12, 4},
                                           FixCase{5, 0x3412, 1}, FixCase{-128, 0x56341200, -1}, FixCase{-1, 0, -1},
                                           FixCase{-1, 0x12, 0}, FixCase{100, 0x00563412, 2},
                                           FixCase{127, 0x78563412, 3}, FixCase{6, 0x12003400, -1},
                                           FixCase{6, 0x00120034, 0}));

TEST(ExportOutputName, DropsExactlyTheLastFourBytes) {
  const struct {
    const char* shown;
    std::int32_t version;
    ExportTarget target;
    const char* output;
  } cases[] = {
      {"game.CHT", 1, ExportTarget::kWorkFile, "game__1.wrk"},
      {"game.CHT", 0, ExportTarget::kTextList, "game__0.txt"},
      {"game.CHT.BAK", 1, ExportTarget::kWorkFile, "game.CHT__1.wrk"},
      {"game.CHTX", 1, ExportTarget::kTextList, "game.__1.txt"},
      {"d.x/game.CHT", 0, ExportTarget::kWorkFile, "d.x/game__0.wrk"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(export_output_name(c.shown, c.version, c.target), c.output);
}

// The file system in memory reads a few bytes at a time, ending its reads
// inside records: each record is read whole, in its place.
TEST(ExportCheatFile, ReadsRecordsAcrossTheEndsOfItsReads) {
  constexpr int kRecords = 100;
  std::string cheat_file = hex_bytes("01000000 64000000 00000000 00000000");
  std::string text_list;
  for (int i = 0; i < kRecords; ++i) {
    CheatRecordV1 record = ver1_record(std::to_string(i), i, 7 * i, 2);
    RecordV1Bytes bytes = encode_record_v1(record);
    cheat_file.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text_list += format_text_line(record) + "\r\n";
  }
  MemoryFileSystem files({{"big.cht", cheat_file}});
  ConsoleCapture console;
  export_cheat_file(files, export_names(SourceName{"big.cht", "big.CHT"}));
  ASSERT_TRUE(files.files().contains("big__1.txt")) << console.bytes();
  EXPECT_EQ(files.files().at("big__1.txt"), text_list);
}

}  // namespace
