#include "chtconv/whole_file.h"

#include "chtconv/text_list.h"
#include "chtconv/work_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using chtconv::bytes_of;
using chtconv::CheatFile;
using chtconv::CheatFileStatus;
using chtconv::CheatRecordV1;

// A shipped file's bytes; the calls under test see only these.
std::string shipped(const std::string& path) {
  std::ifstream file(std::string(CHTCONV_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> as_vector(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// A cheat file and the work file and text list that the export writes of
// it, with the name its work file shows.
struct Exported {
  const char* cheat_file;
  const char* shown_name;
  const char* work_file;
  const char* text_list;
};

class WholeFileExport : public testing::TestWithParam<Exported> {};

TEST_P(WholeFileExport, RendersTheExportsBytes) {
  const Exported& files = GetParam();
  CheatFile file = chtconv::decode_cheat_file(bytes_of(shipped(files.cheat_file)));
  EXPECT_EQ(file.status, CheatFileStatus::kWhole);
  std::string work_file = "kept";
  chtconv::append_work_file(work_file, file, files.shown_name);
  EXPECT_EQ(work_file, "kept" + shipped(files.work_file));
  std::string text_list = "kept";
  chtconv::append_text_list(text_list, file);
  EXPECT_EQ(text_list, "kept" + shipped(files.text_list));
}

// Up to its last record: a byte beyond (ver0.cht has a record more than
// its count) is no part of the file's value.
TEST_P(WholeFileExport, EncodesTheDecodedFileToItsBytes) {
  std::string bytes = shipped(GetParam().cheat_file);
  CheatFile file = chtconv::decode_cheat_file(bytes_of(bytes));
  std::size_t size = 16 + file.records_v0.size() * 24 + file.records_v1.size() * 48;
  EXPECT_EQ(chtconv::encode_cheat_file(file), as_vector(bytes.substr(0, size)));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WholeFileExport,
    testing::Values(
        Exported{"examples/game.cht", "game.CHT", "examples/game__1.wrk", "examples/game__1.txt"},
        Exported{"examples/classic.cht", "classic.CHT", "examples/classic__0.wrk", "examples/classic__0.txt"},
        Exported{"tests/fixtures/ver1.cht", "ver1.CHT", "tests/fixtures/ver1__1.wrk", "tests/fixtures/ver1__1.txt"},
        Exported{"tests/fixtures/ver0.cht", "ver0.CHT", "tests/fixtures/ver0__0.wrk", "tests/fixtures/ver0__0.txt"}));

// A text form and the cheat file its import writes.
struct Imported {
  const char* source;
  bool work_file;
  const char* cheat_file;
};

class WholeFileImport : public testing::TestWithParam<Imported> {};

TEST_P(WholeFileImport, ReadsTheRecordsTheImportWrites) {
  const Imported& files = GetParam();
  std::string source = shipped(files.source);
  chtconv::TextFormRead read =
      files.work_file ? chtconv::read_work_file(bytes_of(source)) : chtconv::read_text_list(bytes_of(source));
  EXPECT_TRUE(read.findings.empty());
  EXPECT_EQ(chtconv::encode_cheat_file(chtconv::cheat_file_of(read.records)), as_vector(shipped(files.cheat_file)));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WholeFileImport,
    testing::Values(Imported{"tests/fixtures/ver0__0.wrk", true, "tests/fixtures/ver0_from_work_file.cht"},
                    Imported{"tests/fixtures/ver0__0.txt", false, "tests/fixtures/ver0_from_text_list.cht"},
                    Imported{"examples/game__1.wrk", true, "examples/game.cht"}));

// A header's bytes, then records of zeros but for a first byte of 'A'.
std::string cheat_bytes(std::int32_t version, std::int32_t count, std::size_t record_bytes) {
  std::string bytes(16, '\0');
  bytes[0] = static_cast<char>(version);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
  for (std::size_t i = 0; i < record_bytes; ++i)
    bytes.push_back(i % (version == 0 ? 24 : 48) == 0 ? 'A' : '\0');
  return bytes;
}

struct Damaged {
  const char* what;
  std::string bytes;
  CheatFileStatus status;
  std::int32_t version;
  std::size_t records;
  std::string work_file;
};

class DamagedCheatFile : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedCheatFile, GivesWhatIsThereAndSaysWhatIsWrong) {
  const Damaged& damaged = GetParam();
  CheatFile file = chtconv::decode_cheat_file(bytes_of(damaged.bytes));
  EXPECT_EQ(file.status, damaged.status);
  EXPECT_EQ(file.header.version, damaged.version);
  EXPECT_EQ(file.records_v0.size() + file.records_v1.size(), damaged.records);
  std::string work_file;
  chtconv::append_work_file(work_file, file, "x", chtconv::LineEnd::kLf);
  EXPECT_EQ(work_file, damaged.work_file);
}

const std::string kTail = "#-------------------------------\n#EOF\n";
const std::string kBlockHead = "#-------------------------------\n#cheat ";
const std::string kBlockRest = "/2\n#-------------------------------\nA\n0\n0\n000\n";

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedCheatFile,
    testing::Values(
        Damaged{"empty", "", CheatFileStatus::kNotACheatFile, 0, 0, "#VER0\n#cht=x\n" + kTail},
        Damaged{"four bytes", std::string("\1\0\0\0", 4), CheatFileStatus::kNotACheatFile, 1, 0,
                "#VER1\n#cht=x\n" + kTail},
        Damaged{"version 2", cheat_bytes(2, 1, 48), CheatFileStatus::kUnknownVersion, 2, 0, ""},
        Damaged{"count 3, two and a half records", cheat_bytes(1, 3, 120), CheatFileStatus::kFewerRecords, 1, 2,
                "#VER1\n#cht=x\n" + kBlockHead + "1" + kBlockRest + kBlockHead + "2" + kBlockRest + kTail},
        Damaged{"count -1", cheat_bytes(0, -1, 24), CheatFileStatus::kWhole, 0, 0, "#VER0\n#cht=x\n" + kTail}),
    [](const testing::TestParamInfo<Damaged>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
      return name;
    });

TEST(WholeFile, EncodesACountOfNoneAsItWas) {
  std::string bytes = cheat_bytes(1, -1, 0);
  EXPECT_EQ(chtconv::encode_cheat_file(chtconv::decode_cheat_file(bytes_of(bytes))), as_vector(bytes));
}

TEST(WholeFile, EncodesIntoABufferOfTheSizeAskedFor) {
  std::string bytes = shipped("examples/game.cht");
  CheatFile file = chtconv::decode_cheat_file(bytes_of(bytes));
  ASSERT_EQ(chtconv::encoded_size(file), bytes.size());
  std::vector<unsigned char> out(bytes.size(), 0xee);
  EXPECT_EQ(chtconv::encode_cheat_file(file, std::span(out).first(bytes.size() - 1)), 0u);
  EXPECT_EQ(out, std::vector<unsigned char>(bytes.size(), 0xee));
  EXPECT_EQ(chtconv::encode_cheat_file(file, out), bytes.size());
  EXPECT_EQ(out, as_vector(bytes));
}

struct WidthFix {
  std::int8_t width_code;
  std::uint32_t value;
  std::int8_t exported;
};

class ExportedWidthCode : public testing::TestWithParam<WidthFix> {};

TEST_P(ExportedWidthCode, IsFixedOutsideZeroToFour) {
  CheatRecordV1 record;
  record.width_code = GetParam().width_code;
  record.value = static_cast<std::int32_t>(GetParam().value);
  EXPECT_EQ(chtconv::as_exported(record).width_code, GetParam().exported);
}

INSTANTIATE_TEST_SUITE_P(Codes, ExportedWidthCode,
                         testing::Values(WidthFix{4, 0, 4}, WidthFix{0, 0, 0}, WidthFix{5, 0x3412, 1},
                                         WidthFix{-128, 0x56341200, -1}, WidthFix{-1, 0x00563412, 2},
                                         WidthFix{9, 0x78563412, 3}, WidthFix{5, 0x12, 0}));

TEST(WholeFile, ExportTrimsTheNameTailOfTheCopyOnly) {
  CheatFile file = chtconv::cheat_file_of({CheatRecordV1{}});
  std::string name(34, ' ');
  name.replace(0, 2, "Hi");
  std::copy(name.begin(), name.end(), file.records_v1[0].name.begin());
  std::string text_list;
  chtconv::append_text_list(text_list, file, chtconv::LineEnd::kLf);
  EXPECT_EQ(text_list, "0000-1-0-Hi\n");
  EXPECT_EQ(file.records_v1[0].name[33], ' ');
}

TEST(WholeFile, ReadsFindingsWithTheirLines) {
  std::string work_file = "#VER1\n#cht=x\nName\nabc\n0x05\n012\n";
  chtconv::TextFormRead read = chtconv::read_work_file(bytes_of(work_file));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].value, 5);
  EXPECT_EQ(read.findings, (std::vector<chtconv::Finding>{{chtconv::FindingKind::kNoNumber, 4}}));
  chtconv::TextFormRead list = chtconv::read_text_list(bytes_of(std::string("10-9-1-x\n")));
  ASSERT_EQ(list.records.size(), 1u);
  EXPECT_EQ(list.findings, (std::vector<chtconv::Finding>{{chtconv::FindingKind::kByteCountOutOfRange, 1}}));
}

// A call after finish() is the caller's fault: it says so and reads
// nothing, so that the records and findings given stay those of the source.
template <typename Reader>
void expect_calls_after_finish_are_refused(std::string_view source, std::string_view more) {
  chtconv::TextFormCollector collect;
  Reader reader(collect);
  ASSERT_EQ(reader.feed(chtconv::bytes_of(source)), chtconv::ReadStatus::kReading);
  ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
  const chtconv::TextFormRead finished = collect.read;
  EXPECT_EQ(reader.feed(chtconv::bytes_of(more)), chtconv::ReadStatus::kAfterFinish);
  EXPECT_EQ(reader.finish(), chtconv::ReadStatus::kAfterFinish);
  EXPECT_EQ(collect.read, finished);
  EXPECT_EQ(finished.records.size(), 1u);
}

TEST(StreamingReaders, RefuseCallsAfterFinish) {
  // Each more part would give a record and a finding if it were read.
  expect_calls_after_finish_are_refused<chtconv::WorkFileReader>("#VER1\n#cht=a\n#-\nA\n1\n2\n000\n#-\nB\n",
                                                                 "1\nx\n000\n");
  expect_calls_after_finish_are_refused<chtconv::TextListReader>("0800-1-09-A\n", "0801-9-1-B\n");
}

}  // namespace
