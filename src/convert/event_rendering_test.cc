// Each event's line, compared byte for byte with the Japanese texts
// converted to code page 932 by iconv, independently of the program; the
// English lines are held to the texts table by texts_test.cc.
#include "convert/event_rendering.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refused_allocations.h"
#include "test_support.h"

namespace {

struct LineCase {
  const char* title;
  Event event;
  // Standard output's line, or standard error's.
  const char* utf8;
};

std::string rendered(const Event& event) {
  RenderedEvents events;
  events.report(event);
  return events.bytes() + events.warnings();
}

class EventLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(EventLineTest, IsTheTextInCodePage932OnItsStream) {
  const LineCase& c = GetParam();
  RenderedEvents events;
  events.report(c.event);
  bool on_standard_error = is_finding(c.event.kind);
  EXPECT_EQ(on_standard_error ? events.warnings() : events.bytes(), cp932(c.utf8));
  EXPECT_EQ(on_standard_error ? events.bytes() : events.warnings(), "");
}

const chtconv::Finding kNoNumberAt3{chtconv::FindingKind::kNoNumber, 3};

INSTANTIATE_TEST_SUITE_P(
    Lines, EventLineTest,
    ::testing::Values(
        LineCase{"ExportProgress", export_progress("txt ", "a.CHT", "a__1.txt"), " 【cht2txt a.CHT】 -> a__1.txt\n"},
        LineCase{"WorkImportProgress", work_import_progress("a.WRK", "a.cht"), " 【wrk2cht】a.WRK -> a.cht\n"},
        LineCase{"TextImportProgress", text_import_progress("a.TXT", "a.cht"), " 【txt2cht】a.TXT -> a.cht\n"},
        LineCase{"BackupMade", backup_made("d/a.cht", "d/a.cht.bak"),
                 "　　※バックアップ作成 (d/a.cht -> d/a.cht.bak)\n"},
        LineCase{"BackupFailed", backup_failed("a.cht", "a.cht.bak"),
                 "　　※バックアップ作成失敗 (a.cht -> a.cht.bak)\n"},
        LineCase{"WriteError", write_error("a.cht"), " 【書き込みエラー】ファイル [a.cht] を書き込めませんでした。\n"},
        LineCase{"ReadError", read_error("a.TXT"), " 【読み込みエラー】ファイル [a.TXT] を開けません。\n"},
        LineCase{"Warning", warning("a list.txt", kNoNumberAt3),
                 "a list.txt:3: 数値がありません。0 として読みました。\n"},
        LineCase{"WarningsLeftOut", warnings_left_out("s.txt", 205, 1234),
                 "s.txt:205: 警告が多いため、この行からの 1234 件は省きました。\n"},
        LineCase{"Note", note("x*.cht", TextId::kNoMatch), "x*.cht: 一致するファイルがありません。\n"},
        LineCase{"FewerRecords", fewer_records("g.cht", 2, 4294967295),
                 "g.cht: チートが 2 件しかありません (ヘッダーでは 4294967295 件)。ある分だけを書き出しました。\n"},
        LineCase{"Banner", run_line(EventKind::kBanner), kBanner},
        LineCase{"Usage", run_line(EventKind::kUsage), kUsageUtf8},
        LineCase{"FileNotFound", run_line(EventKind::kFileNotFound), " 【指定のファイルは存在しません】\n"},
        LineCase{"NoExtension", run_line(EventKind::kNoExtension, ".x"),
                 " 【ファイル判別エラー】ファイル [.x] には拡張子が含まれていません。\n"},
        LineCase{"ListingTooLarge", run_line(EventKind::kListingTooLarge),
                 " 【メモリ不足】ワイルドカードに一致するファイルが多すぎて一覧を作れません。\n"},
        LineCase{"PressAnyKey", run_line(EventKind::kPressAnyKey), " 何かキーを押すと終了します。\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.title); });

TEST(EventLine, NamesAreWrittenAsTheSystemRecordsThem) {
  // Not as a text of the program: on POSIX systems the bytes as they are,
  // on Windows the Unicode name in code page 932.
  EXPECT_EQ(rendered(export_progress("wrk1", kGameNameUtf8, "x")),
            cp932(" 【cht2wrk1") + std::string(kGameNameRecorded) + cp932("】 -> x\n"));
  EXPECT_EQ(rendered(warning(kGameNameUtf8, kNoNumberAt3)).substr(0, std::string(kGameNameRecorded).size() + 3),
            std::string(kGameNameRecorded) + ":3:");
}

// The line a window opened by Explorer ends with, pinned to its bytes.
TEST(EventLine, PressAnyKeyIsItsCodePage932Bytes) {
  EXPECT_EQ(rendered(run_line(EventKind::kPressAnyKey)),
            hex_bytes("20 89bd 82a9 834c 815b 82f0 899f 82b7 82c6 8f49 97b9 82b5 82dc 82b7 8142 0a"));
}

// Every kind a reader finds has a sentence of its own.
TEST(EventLine, EveryFindingKindHasItsOwnText) {
  std::vector<std::string> texts;
  for (int kind = 0; kind <= static_cast<int>(chtconv::FindingKind::kAddressInHexadecimal); ++kind) {
    std::string text = rendered(warning("s", {static_cast<chtconv::FindingKind>(kind), 1}));
    text = text.substr(std::string("s:1: ").size());
    EXPECT_GT(text.size(), 1U) << "kind " << kind;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << "kind " << kind;
    texts.push_back(text);
  }
}

// What a conversion out of memory says of itself is rendered without any
// memory; only the line for warnings left out needs some, and goes unsaid
// without it.
TEST(EventLine, RenderingTakesNoMemoryButForWarningsLeftOut) {
  class Counted final : public TextOut {
   public:
    void text(std::string_view utf8) override { size += utf8.size(); }
    void name(std::string_view name) override { size += name.size(); }
    std::size_t size = 0;
  };
  Counted said;
  Counted unsaid;
  {
    RefusedAllocations refused;
    render_event(write_error("a long name that no string holds without memory of its own.cht"), Language::kJapanese,
                 said);
    render_event(warning("a long name that no string holds without memory of its own.txt", kNoNumberAt3),
                 Language::kEnglish, said);
    render_event(warnings_left_out("s.txt", 205, 1234), Language::kJapanese, unsaid);
  }
  EXPECT_GT(said.size, 100U);
  EXPECT_EQ(unsaid.size, 0U);
}

}  // namespace
