// The windowed read against the serial reader on random sources whose
// lines are made to fall across window boundaries of every size: the same
// records, and the same findings in the same order with the same lines.

#include "convert/windowed_parse.h"

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/text_list.h>
#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>
#include <gtest/gtest.h>

#include "convert/import_records.h"
#include "convert/import_text_list.h"
#include "convert/import_work_file.h"
#include "convert/record_sink.h"
#include "memory_file_system.h"
#include "platform/console/console.h"
#include "platform/files/input_file.h"
#include "platform/threads/executor.h"
#include "random_work_blocks.h"
#include "refused_allocations.h"
#include "test_support.h"

namespace {

using Read = chtconv::TextFormRead;

enum class Form { kTextList, kWorkFile };

Read read_serially(Form form, const std::string& bytes) {
  return form == Form::kTextList ? chtconv::read_text_list(chtconv::bytes_of(bytes))
                                 : chtconv::read_work_file(chtconv::bytes_of(bytes));
}

// What the windowed read hands on, its encoded records decoded again, to
// be set against what the serial reader finds.
class ReadBack final : public RecordSink {
 public:
  void record(const chtconv::CheatRecordV1& record) override { read.records.push_back(record); }
  void encoded_records(std::span<const unsigned char> bytes) override {
    EXPECT_EQ(bytes.size() % chtconv::kRecordV1Size, 0U);
    for (std::size_t at = 0; at + chtconv::kRecordV1Size <= bytes.size(); at += chtconv::kRecordV1Size)
      read.records.push_back(chtconv::decode_record(bytes.subspan(at).first<chtconv::kRecordV1Size>()));
  }
  void finding(const chtconv::Finding& finding) override { read.findings.push_back(finding); }

  Read read;
};

// The threads of the file system's run that parse windows.
WorkerPool& parses(const FileSystem& files) { return *lane_of(files, &Executor::parses); }

Read read_in_windows(Form form, const std::string& bytes, std::size_t window_bytes) {
  MemoryFileSystem files({{"s", bytes}});
  InputFile source;
  EXPECT_TRUE(source.open(files, "s"));
  ReadBack read;
  if (form == Form::kTextList)
    read_text_list_in_windows(source, read, window_bytes, parses(files));
  else
    read_work_file_in_windows(source, read, window_bytes, parses(files));
  return read.read;
}

std::string repeated(std::size_t n, char c) { return std::string(n, c); }

// Lines of each form, in their text without a line end: what the export
// writes, what hands write, and lines at and around the piece limit, some
// with a comment or a separator where their second piece begins.
std::vector<std::string> work_file_lines() {
  std::string n79 = repeated(79, 'n');
  return {"#-------------------------------",
          "#-------------------------------",
          "#cheat 1/3",
          "#comment",
          "Lives",
          "2048",
          "0x09",
          "010",
          "112",
          "",
          "12x",
          "99999999999",
          "0x1ffffffff",
          "1a",
          repeated(40, 'N'),
          repeated(78, 'a'),
          n79,
          n79 + "b",
          n79 + "#x",
          n79 + "#-",
          repeated(158, 'c'),
          repeated(159, 'd'),
          std::string("a\0b", 3),
          std::string("\0", 1),
          std::string("#-\0x", 4),
          "lone\rcr",
          "#",
          "#-",
          "#" + repeated(100, 'c'),
          "#" + repeated(200, '-'),
          "#-" + repeated(78, '-') + "A"};
}

// The last two begin with the marks that only a file's first bytes are
// read for.
std::vector<std::string> text_list_lines() {
  std::string n511 = "1-1-1-" + repeated(505, 'n');
  return {"07e0-1-ff-Coin",
          "07e0-4-0005-HP-MAX",
          "7e0-2-12-A",
          "#comment",
          ";comment",
          "",
          "nodash",
          "1-9-1-x",
          "fffffffff-1-1-big",
          "1-2-123456-wide",
          repeated(510, 'a'),
          n511,
          n511 + "#",
          n511 + "1-1-1-x",
          repeated(1022, 'b'),
          repeated(1023, 'c'),
          "#" + repeated(1100, 'c'),
          ";" + repeated(600, '-'),
          std::string("1-1-1-a\0b", 9),
          std::string("\0zz", 3),
          "lone\rcr",
          std::string("\xef\xbb\xbf") + "0800-1-09-Lives",
          std::string("\xff\xfe") + "1-1-1-x"};
}

// A random source of the form: its lines, each ended by LF or CR LF (the
// last sometimes by none), after a start that may be a byte order mark,
// UTF-16's, a version line or nothing.
std::string random_source(Form form, unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> lines = form == Form::kTextList ? text_list_lines() : work_file_lines();
  const std::vector<std::string> starts = {"", "\xef\xbb\xbf", "\xff\xfe", "#VER1\r\n", "#VER0\n"};
  std::string source = starts[random() % starts.size()];
  std::size_t count = random() % 400;
  bool in_step = random() % 2 == 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly blocks as exported (some changed a little), so that windows
    // may begin between them and read them on the fast path.
    if (in_step && random() % 4 != 0) {
      source += form == Form::kWorkFile ? random_work_blocks(random, 1) : "0800-1-09-Lives\r\n";
      continue;
    }
    source += lines[random() % lines.size()];
    source += random() % 2 == 0 ? "\n" : "\r\n";
  }
  if (random() % 3 == 0 && !source.empty())
    source.pop_back();
  return source;
}

void expect_same(const Read& serial, const Read& windowed) {
  EXPECT_EQ(windowed.records, serial.records);
  EXPECT_EQ(windowed.findings, serial.findings);
}

class WindowedReadTest : public ::testing::TestWithParam<Form> {};

TEST_P(WindowedReadTest, GivesWhatTheSerialReaderGives) {
  const std::vector<std::size_t> window_sizes = {3, 7, 64, 79, 80, 81, 160, 511, 512, 513, 4096};
  for (unsigned seed = 0; seed < 80; ++seed) {
    std::string source = random_source(GetParam(), seed);
    Read serial = read_serially(GetParam(), source);
    for (std::size_t window_bytes : window_sizes) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", windows of " + std::to_string(window_bytes));
      expect_same(serial, read_in_windows(GetParam(), source, window_bytes));
      if (HasFailure())
        return;
    }
  }
}

TEST_P(WindowedReadTest, EmptySourceGivesWhatTheSerialReaderGives) {
  expect_same(read_serially(GetParam(), ""), read_in_windows(GetParam(), "", 16));
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowedReadTest, ::testing::Values(Form::kTextList, Form::kWorkFile),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           return info.param == Form::kTextList ? std::string("TextList") : std::string("WorkFile");
                         });

// Memory that runs out at any one allocation of the read, on the reading
// thread or on the pool's: the read ends with std::bad_alloc or gives what
// the serial reader gives, never part of it.
TEST_P(WindowedReadTest, MemoryRunningOutAnywhereEndsTheReadOrChangesNothing) {
  const std::string source = random_source(GetParam(), 5).substr(0, 3000);
  const Read serial = read_serially(GetParam(), source);
  bool refused = true;
  for (long n = 1; refused; ++n) {
    MemoryFileSystem files({{"s", source}});
    InputFile input;
    ASSERT_TRUE(input.open(files, "s"));
    ReadBack read;
    bool ended = false;
    refuse_allocation_at(n);
    try {
      if (GetParam() == Form::kTextList)
        read_text_list_in_windows(input, read, 64, parses(files));
      else
        read_work_file_in_windows(input, read, 64, parses(files));
    } catch (const std::bad_alloc&) {
      ended = true;
    }
    refused = allocation_was_refused();
    refuse_allocation_at(0);
    SCOPED_TRACE("allocation " + std::to_string(n) + " refused");
    if (!ended)
      expect_same(serial, read.read);
    if (HasFailure())
      return;
  }
}

// Sources as the export writes them are read in parts of one window each,
// on the pool: none is read on from the window before.
TEST(WindowedRead, ExportedSourcesAreReadOneWindowAPart) {
  std::string work = "#VER1\r\n#cht=g.CHT\r\n";
  std::string list;
  for (int i = 0; i < 2000; ++i) {
    work += "#-------------------------------\r\n#cheat " + std::to_string(i + 1) +
            "/2000\r\n#-------------------------------\r\nLives\r\n2048\r\n0x09\r\n010\r\n";
    list += "0800-1-09-Lives\r\n";
  }
  work += "#-------------------------------\r\n#EOF\r\n";
  for (std::size_t window_bytes : {256, 1000, 4096}) {
    SCOPED_TRACE("windows of " + std::to_string(window_bytes));
    for (const std::string* source : {&work, &list}) {
      MemoryFileSystem files({{"s", *source}});
      InputFile input;
      ASSERT_TRUE(input.open(files, "s"));
      ReadBack read;
      std::size_t parts = source == &work ? read_work_file_in_windows(input, read, window_bytes, parses(files))
                                          : read_text_list_in_windows(input, read, window_bytes, parses(files));
      EXPECT_EQ(read.read.records.size(), 2000U);
      EXPECT_GE(parts, source->size() / window_bytes);
    }
  }
}

// A work file whose blocks are all out of step cannot be cut: every window
// is read on by the one reader, and a zero byte in two windows is said once.
TEST(WindowedRead, ShiftedWorkFileIsReadOnFromWindowToWindow) {
  std::string source = "#VER1\n";
  for (int i = 0; i < 200; ++i)
    source += std::string("#-\nName\n1\n", 10) + (i % 50 == 0 ? std::string("0\0x\n", 4) : std::string("0x1\n"));
  Read serial = read_serially(Form::kWorkFile, source);
  ASSERT_EQ(std::count_if(serial.findings.begin(), serial.findings.end(),
                          [](const chtconv::Finding& f) { return f.kind == chtconv::FindingKind::kZeroByte; }),
            1);
  for (std::size_t window_bytes : {5, 32, 100, 1000})
    expect_same(serial, read_in_windows(Form::kWorkFile, source, window_bytes));
}

// Work files whose lines before a separator line decide how the next block
// reads: a cut there is sound only when the block before it ended in step
// with a field line, and the separator line itself holds nothing to say.
TEST(WindowedRead, WorkFileCutsOnlyWhereTheBlockBeforeEndedInStep) {
  const std::string in_step = "#-\nA\n1\n0x1\n010\n";
  const std::vector<std::string> sources = {
      // A comment's zero byte, held until a later block ends, after the
      // shift that block says.
      "#VER1\n" + in_step + "#-\n" + std::string("#z\0\n", 4) + "#-\nB\n1\n" + in_step + in_step,
      // The same with a comment too long.
      "#VER1\n" + in_step + "#-\n#" + repeated(90, 'c') + "\n#-\nB\n1\n" + in_step + in_step,
      // A separator line that is itself long, or holds a zero byte.
      "#VER1\n" + in_step + "#-" + repeated(90, '-') + "\nB\n1\n" + in_step + in_step,
      "#VER1\n" + in_step + std::string("#-\0\nB\n1\n", 8) + in_step + in_step,
      // Findings of a block read in step after a shift.
      "#VER1\n" + in_step + "#-\nB\n1\n#-\n#-\nC\n12x\n0x1\n010\n" + in_step,
      // Comment lines longer than a piece, which are one line each: between
      // field lines, before a separator line, and as a separator line.
      "#VER1\n" + in_step + "#-\nA\n#" + repeated(200, 'c') + "\n1\n0x1\n010\n#" + repeated(90, 'c') + "\n" + in_step +
          "#" + repeated(100, '-') + "\nB\n1\n0x1\n010\n#-" + repeated(79, 'x') + "#-\n" + in_step,
      // A long first line, whose rest is a field line.
      "#VER1" + repeated(80, ' ') + "#-\n" + in_step + in_step,
      // A zero byte, then a block out of step that holds back more findings
      // than it keeps, with a zero byte of its own, after a cut.
      std::string("#VER1\0\n", 7) + in_step + in_step + in_step + std::string("a\0\n", 3) + repeated(40, '\n') +
          in_step + in_step,
  };
  for (const std::string& source : sources) {
    Read serial = read_serially(Form::kWorkFile, source);
    for (std::size_t window_bytes = 1; window_bytes <= source.size(); ++window_bytes) {
      SCOPED_TRACE("windows of " + std::to_string(window_bytes) + " in " + source);
      expect_same(serial, read_in_windows(Form::kWorkFile, source, window_bytes));
    }
  }
}

// A source large enough for windows that fails part way is not taken for a
// short one: the import says so and writes no target.
TEST(WindowedImport, ReadFailurePartWayWritesNoTarget) {
  std::string work = "#VER1\r\n#cht=g.CHT\r\n";
  while (work.size() < 2 * kParseInWindowsFrom)
    work += "#-\r\n#cheat\r\n#-\r\nLives\r\n2048\r\n0x09\r\n010\r\n";
  std::string list;
  while (list.size() < 2 * kParseInWindowsFrom)
    list += "0800-1-09-Lives\r\n";
  struct Case {
    SourceName source;
    const std::string& bytes;
    ConversionStatus (*import)(FileSystem& files, EventSink& events, const ImportNames& names) = nullptr;
  };
  for (const Case& c :
       {Case{{"g.wrk", "g.WRK"}, work, import_work_file}, Case{{"g.txt", "g.TXT"}, list, import_text_list}}) {
    SCOPED_TRACE(c.source.opened);
    ImportNames names{c.source, "g.cht", "g.cht.bak"};
    RenderedEvents console;
    MemoryFileSystem clean(MemoryFileSystem::Files{{c.source.opened, c.bytes}});
    ASSERT_EQ(c.import(clean, console, names), ConversionStatus::kDone);
    // Nearly all operations are reads of the source.
    MemoryFileSystem files(MemoryFileSystem::Files{{c.source.opened, c.bytes}});
    files.fail_operation_at(clean.operations_counted() / 2);
    EXPECT_EQ(c.import(files, console, names), ConversionStatus::kReadFailed);
    EXPECT_EQ(files.files().count("g.cht"), 0U);
    EXPECT_NE(console.bytes().find(cp932(" 【読み込みエラー】")), std::string::npos);
  }
}

// The imports themselves, of sources large enough for windows: each gives
// the cheat file, the console text and the warnings that the serial reader
// gives, on sources broken here and there.
TEST(WindowedImport, LargeSourceGivesWhatTheSerialImportGives) {
  struct Case {
    Form form = Form::kTextList;
    SourceName source;
    ConversionStatus (*import)(FileSystem& files, EventSink& events, const ImportNames& names) = nullptr;
    std::int32_t provisional_count = 0;
    RecordReader serial = nullptr;
  };
  for (const Case& c :
       {Case{Form::kWorkFile, {"g.wrk", "g.WRK"}, import_work_file, -1, feed_source<chtconv::WorkFileReader>},
        Case{Form::kTextList, {"g.txt", "g.TXT"}, import_text_list, 0, feed_source<chtconv::TextListReader>}}) {
    SCOPED_TRACE(c.source.opened);
    // Blocks as exported, with a stretch of random lines every 48 KiB or
    // so: fewer warnings than are said in full, from every part of it.
    const std::string block = c.form == Form::kWorkFile
                                  ? "#-------------------------------\r\n#cheat 1/1\r\n"
                                    "#-------------------------------\r\nName\r\n2048\r\n0x09\r\n010\r\n"
                                  : "0800-1-09-Lives\r\n";
    std::string bytes = c.form == Form::kWorkFile ? "#VER1\r\n#cht=g.CHT\r\n" : "";
    for (unsigned seed = 0; bytes.size() < 3 * kParseInWindowsFrom; ++seed) {
      for (std::size_t start = bytes.size(); bytes.size() < start + std::size_t{48} * 1024;)
        bytes += block;
      bytes += random_source(c.form, seed).substr(0, 200) + "\n";
    }
    ImportNames names{c.source, "g.cht", "g.cht.bak"};
    auto run = [&](auto import) {
      MemoryFileSystem files(MemoryFileSystem::Files{{c.source.opened, bytes}, {"g.cht", "old"}});
      RenderedEvents console;
      EXPECT_EQ(import(files, console), ConversionStatus::kDone);
      return std::vector<std::string>{files.files().at("g.cht"), files.files().at("g.cht.bak"), console.bytes(),
                                      console.warnings()};
    };
    std::vector<std::string> serial = run([&](FileSystem& files, EventSink& events) {
      if (c.form == Form::kWorkFile)
        events.report(work_import_progress(c.source.shown, names.target));
      else
        events.report(text_import_progress(c.source.shown, names.target));
      return import_records(files, events, names, c.provisional_count, c.serial);
    });
    std::vector<std::string> windowed =
        run([&](FileSystem& files, EventSink& events) { return c.import(files, events, names); });
    ASSERT_GT(serial[0].size(), 100000U);
    EXPECT_FALSE(serial[3].empty());
    // Compared whole, but not printed: they run to megabytes.
    const char* const what[] = {"cheat file", "backup", "console text", "warnings"};
    for (std::size_t i = 0; i < serial.size(); ++i)
      EXPECT_TRUE(windowed[i] == serial[i]) << what[i] << " differs";
  }
}

}  // namespace
