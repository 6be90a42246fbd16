#include "convert/export_cheat_file.h"

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/console/console.h"
#include "test_records.h"
#include "test_support.h"

namespace {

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
// inside records: each record is read whole, in its place.  A file whose
// size reads as 0 while its header counts records, as one of /proc does,
// is read to its end as a pipe is.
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
  for (bool size_hidden : {false, true}) {
    MemoryFileSystem files({{"big.cht", cheat_file}});
    if (size_hidden)
      files.hide_size_of("big.cht");
    RenderedEvents console;
    export_cheat_file(files, console, export_names(SourceName{"big.cht", "big.CHT"}));
    ASSERT_TRUE(files.files().contains("big__1.txt")) << console.bytes();
    EXPECT_EQ(files.files().at("big__1.txt"), text_list) << size_hidden;
  }
}

// An output without the memory for its buffer is not written, and says so
// as an output that could not be created: a write error, even when the
// source then fails to be read (which the other output says).  The first
// buffer is the source's, the second the work file's, the third the text
// list's.
TEST(ExportCheatFile, OutputWithoutMemoryForItsBufferIsNotWritten) {
  const std::string kWrittenWork = " 【cht2wrk1g.CHT】 -> g__1.wrk\n";
  const std::string kWrittenList = " 【cht2txt g.CHT】 -> g__1.txt\n";
  const std::string kWorkNotWritten =
      kWrittenWork + " 【書き込みエラー】ファイル [g__1.wrk] を書き込めませんでした。\n";
  const std::string kListNotWritten =
      kWrittenList + " 【書き込みエラー】ファイル [g__1.txt] を書き込めませんでした。\n";
  const struct {
    long refused_buffer;
    bool read_fails;
    std::string console;
    std::vector<std::string> written;
  } cases[] = {
      {2, false, kWorkNotWritten + kWrittenList, {"g__1.txt"}},
      {3, false, kWrittenWork + kListNotWritten, {"g__1.wrk"}},
      {2, true, kWorkNotWritten + kWrittenList + " 【読み込みエラー】ファイル [g.CHT] を開けません。\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.refused_buffer) + (c.read_fails ? ", read failing" : ""));
    MemoryFileSystem files(MemoryFileSystem::Files{{"g.cht", example_cheat_file()}});
    files.refuse_buffer_at(c.refused_buffer);
    // The source's open, its header's read, the two creations, then the
    // first read of its records.
    files.fail_operation_at(c.read_fails ? 5 : 0);
    RenderedEvents console;
    export_cheat_file(files, console, export_names(SourceName{"g.cht", "g.CHT"}));
    EXPECT_EQ(console.bytes(), cp932(c.console));
    std::vector<std::string> written;
    for (const auto& [name, bytes] : files.files()) {
      if (name != "g.cht")
        written.push_back(name);
    }
    EXPECT_EQ(written, c.written);
  }
}

// Memory refused to an operation of the file system: before the source is
// read, each output says the source could not be read; after, each output
// not yet finished says its progress line, if not said yet, and that it was
// not written.  What was named stays.
TEST(ExportCheatFile, MemoryRefusedPartWaySaysTheRestNotWritten) {
  const std::string kWork = " 【cht2wrk1g.CHT】 -> g__1.wrk\n";
  const std::string kList = " 【cht2txt g.CHT】 -> g__1.txt\n";
  const std::string kWorkNotWritten = " 【書き込みエラー】ファイル [g__1.wrk] を書き込めませんでした。\n";
  const std::string kListNotWritten = " 【書き込みエラー】ファイル [g__1.txt] を書き込めませんでした。\n";
  const std::string kNotRead = " 【読み込みエラー】ファイル [g.CHT] を開けません。\n";
  const MemoryFileSystem::Files before = {{"g.cht", example_cheat_file()}};
  auto export_refusing_at = [&before](long n, std::string* console_bytes) {
    MemoryFileSystem files(before);
    files.refuse_memory_at(n);
    RenderedEvents console;
    export_cheat_file(files, console, export_names(SourceName{"g.cht", "g.CHT"}));
    *console_bytes = console.bytes();
    return std::pair(files.files(), files.operations_counted());
  };
  std::string clean_console;
  auto [clean_files, last] = export_refusing_at(0, &clean_console);
  ASSERT_EQ(clean_console, cp932(kWork + kList));
  // Each output's commit ends with its write, its flush and its naming.
  const struct {
    const char* step;
    long at;
    std::string console;
    std::set<std::string> named;
  } cases[] = {
      {"the source's open", 1, kNotRead + kNotRead, {}},
      {"the first read of the records", 5, kWork + kWorkNotWritten + kList + kListNotWritten, {}},
      {"the work file's naming", last - 3, kWork + kWorkNotWritten + kList + kListNotWritten, {}},
      {"the text list's naming", last, kWork + kList + kListNotWritten, {"g__1.wrk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    std::string console;
    auto [after, operations] = export_refusing_at(c.at, &console);
    EXPECT_EQ(console, cp932(c.console));
    std::set<std::string> named;
    for (const auto& [name, bytes] : after) {
      if (!before.contains(name)) {
        named.insert(name);
        EXPECT_EQ(bytes, clean_files.at(name)) << name;
      }
    }
    EXPECT_EQ(named, c.named);
  }
}

}  // namespace
