// The fast reader against the library's reader on random sources of blocks
// in the export's form, changed ones and hand-edited lines, fed in chunks
// of every size: the same record bytes, the same findings with the same
// lines, and the same answer to whether a part may begin where a chunk ends.

#include "formats/work_file_fast_reader.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>
#include <gtest/gtest.h>

#include "random_work_blocks.h"

namespace {

using chtconv::EncodedRead;

const std::vector<std::size_t> kChunkSizes = {1, 7, 79, 80, 135, 136, 1000, 100000};

EncodedRead encoded(const chtconv::TextFormRead& read) {
  EncodedRead out;
  for (const chtconv::CheatRecordV1& record : read.records) {
    std::size_t at = out.records.size();
    out.records.resize(at + chtconv::kRecordV1Size);
    chtconv::encode_record(record, std::span(out.records).subspan(at).first<chtconv::kRecordV1Size>());
  }
  out.findings = read.findings;
  return out;
}

void expect_same(const EncodedRead& expected, const EncodedRead& read) {
  EXPECT_TRUE(read.records == expected.records) << "the record bytes differ";
  EXPECT_EQ(read.findings, expected.findings);
}

// A whole file: a start that may be a byte order mark or UTF-16's, the
// version and source lines, blocks, and the tail, or not.
std::string random_file(unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> starts = {"", "\xef\xbb\xbf", "\xff\xfe"};
  std::string file = starts[random() % starts.size()] + "#VER1\r\n#cht=g.CHT\r\n";
  file += random_work_blocks(random, random() % 300);
  if (random() % 2 == 0)
    file += "#-------------------------------\r\n#EOF\r\n";
  return file;
}

TEST(WorkFileFastReader, WholeFileGivesWhatTheReaderGives) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::string file = random_file(seed);
    EncodedRead expected = encoded(chtconv::read_work_file(chtconv::bytes_of(file)));
    for (std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", chunks of " + std::to_string(chunk));
      EncodedRead read;
      chtconv::WorkFileFastReader reader(read, chtconv::WorkFileStart{});
      for (std::size_t at = 0; at < file.size(); at += chunk)
        ASSERT_EQ(reader.feed(chtconv::bytes_of(std::string_view(file).substr(at, chunk))),
                  chtconv::ReadStatus::kReading);
      ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
      expect_same(expected, read);
      EXPECT_EQ(reader.line_feeds(), static_cast<std::uint64_t>(std::count(file.begin(), file.end(), '\n')));
      if (HasFailure())
        return;
    }
  }
}

// A part begun at a separator line, as the windowed import begins one,
// against the library's reader of a part.
TEST(WorkFileFastReader, PartGivesWhatThePartReaderGives) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937 random(seed);
    std::string part =
        "#-------------------------------\r\n#cheat 1/1\r\n" + random_work_blocks(random, random() % 300);
    for (std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", chunks of " + std::to_string(chunk));
      EncodedRead expected;
      chtconv::RecordEncoder encoder(expected);
      chtconv::WorkFilePartReader general(encoder, chtconv::kWorkFilePartStart);
      EncodedRead read;
      chtconv::WorkFileFastReader reader(read, chtconv::kWorkFilePartStart);
      for (std::size_t at = 0; at < part.size(); at += chunk) {
        chtconv::ByteView bytes = chtconv::bytes_of(std::string_view(part).substr(at, chunk));
        ASSERT_EQ(general.feed(bytes), chtconv::ReadStatus::kReading);
        ASSERT_EQ(reader.feed(bytes), chtconv::ReadStatus::kReading);
        ASSERT_EQ(reader.ends_between_blocks(), general.ends_between_blocks()) << "after byte " << at + chunk;
      }
      ASSERT_EQ(general.finish(), chtconv::ReadStatus::kFinished);
      ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
      expect_same(expected, read);
      if (HasFailure())
        return;
    }
  }
}

// A zero byte found early, then canonical blocks, then a block out of step
// that holds back more findings than it keeps, with a zero byte of its own:
// the reader begun at that block, told of the first, holds back what the
// whole file's reader holds back, and so says the same.
TEST(WorkFileFastReader, ZeroByteFoundBeforeCountsInTheBlocksAfter) {
  const std::string block =
      "#-------------------------------\r\n#cheat 1/1\r\n#-------------------------------\r\nName\r\n1\r\n0x07\r\n"
      "113\r\n";
  std::string file = std::string("#VER1\0\r\n", 8) + block + block + block + block + std::string("a\0\r\n", 4);
  for (int i = 0; i < 40; ++i)
    file += "\r\n";
  file += block;
  EncodedRead expected = encoded(chtconv::read_work_file(chtconv::bytes_of(file)));
  for (std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    EncodedRead read;
    chtconv::WorkFileFastReader reader(read, chtconv::WorkFileStart{});
    for (std::size_t at = 0; at < file.size(); at += chunk)
      ASSERT_EQ(reader.feed(chtconv::bytes_of(std::string_view(file).substr(at, chunk))),
                chtconv::ReadStatus::kReading);
    ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
    expect_same(expected, read);
  }
}

// What the export writes, fed whole from its first separator line, stands
// between blocks at its end, as the windowed import needs it to.
TEST(WorkFileFastReader, ExportedPartEndsBetweenBlocks) {
  std::vector<chtconv::CheatRecordV1> records(3000);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].address = static_cast<std::int32_t>(i * 977);
    records[i].value = static_cast<std::int32_t>(i);
    records[i].hex_view = static_cast<std::int8_t>(i % 2);
    records[i].name[0] = static_cast<char>('a' + i % 26);
  }
  std::string file;
  chtconv::append_work_file(file, chtconv::cheat_file_of(records), "g.CHT");
  // From the first separator line to the tail, a separator line and "#EOF".
  std::size_t head = file.find("#-");
  std::string part = file.substr(head, file.rfind("#-") - head);
  EncodedRead read;
  chtconv::WorkFileFastReader reader(read, chtconv::kWorkFilePartStart);
  ASSERT_EQ(reader.feed(chtconv::bytes_of(part)), chtconv::ReadStatus::kReading);
  EXPECT_TRUE(reader.ends_between_blocks());
  ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
  expect_same(encoded(chtconv::read_work_file(chtconv::bytes_of(file))), read);
}

TEST(WorkFileFastReader, NothingIsReadAfterFinish) {
  EncodedRead read;
  chtconv::WorkFileFastReader reader(read, chtconv::kWorkFilePartStart);
  ASSERT_EQ(reader.finish(), chtconv::ReadStatus::kFinished);
  EXPECT_EQ(reader.finish(), chtconv::ReadStatus::kAfterFinish);
  EXPECT_EQ(reader.feed(chtconv::bytes_of("#-\r\nA\r\n1\r\n2\r\n010\r\n")), chtconv::ReadStatus::kAfterFinish);
  EXPECT_TRUE(read.records.empty());
}

}  // namespace
