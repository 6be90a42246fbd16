// The one status each conversion returns, for what became of it: what a
// batch reads to know whether a conversion may have failed only for what
// ran beside it.
#include "convert/conversion_status.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "convert/export_cheat_file.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "memory_file_system.h"
#include "test_support.h"

namespace {

enum class Step { kNone, kFailOperation, kRefuseMemory, kRefuseBuffer };

struct StatusCase {
  const char* title;
  MemoryFileSystem::Files before;
  // Which conversion: "g.cht" is exported, "g.txt" and "g.wrk" imported.
  const char* source;
  Step step;
  long at;
  ConversionStatus status;
};

ConversionStatus convert(FileSystem& files, EventSink& events, const std::string& source) {
  std::string shown = source.substr(0, 2) + (source[2] == 'c' ? "CHT" : source[2] == 't' ? "TXT" : "WRK");
  if (source == "g.cht")
    return export_cheat_file(files, events, export_names(SourceName{source, shown}));
  ImportNames names{SourceName{source, shown}, "g.cht", "g.cht.bak"};
  return source == "g.txt" ? import_text_list(files, events, names) : import_work_file(files, events, names);
}

class ConversionStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ConversionStatusTest, SaysWhatBecameOfIt) {
  const StatusCase& c = GetParam();
  MemoryFileSystem files(c.before);
  if (c.step == Step::kFailOperation)
    files.fail_operation_at(c.at);
  else if (c.step == Step::kRefuseMemory)
    files.refuse_memory_at(c.at);
  else if (c.step == Step::kRefuseBuffer)
    files.refuse_buffer_at(c.at);
  RenderedEvents events;
  EXPECT_EQ(convert(files, events, c.source), c.status) << events.bytes() << events.warnings();
}

const std::string kList = "0800-1-09-Lives\r\n";
const std::string kBrokenList = "0800-1-09-Lives\r\nno record here\r\n";

INSTANTIATE_TEST_SUITE_P(
    Statuses, ConversionStatusTest,
    ::testing::Values(
        StatusCase{"Exported", {{"g.cht", example_cheat_file()}}, "g.cht", Step::kNone, 0, ConversionStatus::kDone},
        StatusCase{"ExportOfNothing", {}, "g.cht", Step::kNone, 0, ConversionStatus::kAbsent},
        StatusCase{"ExportOfNoCheatFile",
                   {{"g.cht", hex_bytes("07000000 00000000 00000000 00000000")}},
                   "g.cht",
                   Step::kNone,
                   0,
                   ConversionStatus::kNotConvertible},
        // A source that is not whole is exported as far as it goes.
        StatusCase{
            "ExportOfAShortHeader", {{"g.cht", hex_bytes("01")}}, "g.cht", Step::kNone, 0, ConversionStatus::kDone},
        StatusCase{"ExportWhoseSourceCannotBeOpened",
                   {{"g.cht", example_cheat_file()}},
                   "g.cht",
                   Step::kFailOperation,
                   1,
                   ConversionStatus::kReadFailed},
        StatusCase{"ExportWhoseOutputCannotBeCreated",
                   {{"g.cht", example_cheat_file()}},
                   "g.cht",
                   Step::kFailOperation,
                   3,
                   ConversionStatus::kWriteFailed},
        StatusCase{"ExportWithoutABufferForAnOutput",
                   {{"g.cht", example_cheat_file()}},
                   "g.cht",
                   Step::kRefuseBuffer,
                   2,
                   ConversionStatus::kWriteFailed},
        StatusCase{"ExportWithoutMemory",
                   {{"g.cht", example_cheat_file()}},
                   "g.cht",
                   Step::kRefuseMemory,
                   1,
                   ConversionStatus::kNoMemory},
        // Warnings change nothing of what an import does.
        StatusCase{"ImportedWithWarnings", {{"g.txt", kBrokenList}}, "g.txt", Step::kNone, 0, ConversionStatus::kDone},
        StatusCase{"ImportedOverATarget",
                   {{"g.txt", kList}, {"g.cht", "old"}},
                   "g.txt",
                   Step::kNone,
                   0,
                   ConversionStatus::kDone},
        StatusCase{"ImportOfNothing", {}, "g.wrk", Step::kNone, 0, ConversionStatus::kAbsent},
        // The backup's look at the target, then the source's open.
        StatusCase{"ImportWhoseTargetCannotBeRead",
                   {{"g.txt", kList}, {"g.cht", "old"}},
                   "g.txt",
                   Step::kFailOperation,
                   1,
                   ConversionStatus::kReadFailed},
        StatusCase{"ImportWhoseSourceCannotBeOpened",
                   {{"g.txt", kList}},
                   "g.txt",
                   Step::kFailOperation,
                   2,
                   ConversionStatus::kReadFailed},
        StatusCase{
            "ImportWithoutMemory", {{"g.txt", kList}}, "g.txt", Step::kRefuseMemory, 1, ConversionStatus::kNoMemory}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.title); });

}  // namespace
