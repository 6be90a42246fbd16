// Properties over many random records and random bytes: what the writers
// render, the readers give back; and no input makes a reader misbehave.

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <chtconv/text_list.h>
#include <chtconv/work_file.h>
#include "formats/cheat_name.h"
#include "formats/name_encoding.h"
#include "whole_records.h"

namespace {

using namespace chtconv;

// A name as a person would keep it: no zero byte, no CR or LF, no blank at
// its end, not beginning with '#', which would make its line a comment, and
// not UTF-8 unless it is CP932 too, which the game would show garbled.
std::array<char, kNameSizeV1> random_name(std::mt19937& random) {
  std::array<char, kNameSizeV1> name{};
  do {
    name = {};
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, kNameSizeV1)(random);
    for (std::size_t i = 0; i < length; ++i) {
      char c = 0;
      do {
        c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
      } while (c == '\r' || c == '\n' || (i == 0 && c == '#') || (i + 1 == length && c == ' '));
      name[i] = c;
    }
  } while (is_utf8_name(name_in_field(name)));
  return name;
}

CheatRecordV1 random_usual_record(std::mt19937& random) {
  CheatRecordV1 record;
  record.name = random_name(random);
  record.address = static_cast<std::int32_t>(random());
  record.value = static_cast<std::int32_t>(random());
  record.option = static_cast<std::int8_t>(random() % 2);
  record.hex_view = static_cast<std::int8_t>(random() % 2);
  record.width_code = static_cast<std::int8_t>(random() % 4);
  return record;
}

// What the export makes of usual values: a value that fits its width.
CheatRecordV1 random_fitting_record(std::mt19937& random) {
  CheatRecordV1 record = random_usual_record(random);
  int bytes = width_code_to_byte_count(record.width_code);
  if (bytes < 4)
    record.value &= static_cast<std::int32_t>((1U << (8 * bytes)) - 1);
  return record;
}

// Text as the export stores it: each line feed as CR LF.
std::string stored(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::vector<CheatRecordV1> read_work_text(const std::string& text) { return read_work_file_text(text).records; }

std::vector<CheatRecordV1> read_text_list(const std::string& text) { return read_text_list_text(text).records; }

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(RoundTrip, WorkFileGivesBackEveryUsualRecord) {
  std::mt19937 random(20021201);
  std::vector<CheatRecordV1> records(2000);
  for (CheatRecordV1& record : records)
    record = random_usual_record(random);
  std::string text = work_file_head(1, "r.CHT");
  for (std::size_t i = 0; i < records.size(); ++i)
    append_work_block(text, records[i], static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(records.size()));
  text += work_file_tail();
  EXPECT_EQ(read_work_text(text), records);
}

TEST(RoundTrip, TextListGivesBackEveryUsualRecord) {
  std::mt19937 random(932);
  std::vector<CheatRecordV1> records;
  records.reserve(2000);
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    CheatRecordV1 record = random_usual_record(random);
    append_text_line(text, record);
    // The text list carries no flags: the import shows every value in hex.
    record.option = 0;
    record.hex_view = 1;
    records.push_back(record);
  }
  EXPECT_EQ(read_text_list(text), records);
}

TEST(RoundTrip, ExportedUsualRecordsGiveNoFinding) {
  std::mt19937 random(24);
  for (int round = 0; round < 20; ++round) {
    std::vector<CheatRecordV1> records(200);
    std::string work = work_file_head(1, "r.CHT");
    std::string list;
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i] = random_fitting_record(random);
      append_work_block(work, records[i], static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(records.size()));
      append_text_line(list, records[i]);
    }
    work += work_file_tail();
    std::size_t chunk = std::uniform_int_distribution<std::size_t>(1, 5000)(random);
    TextRead from_work = read_work_file_text(stored(work), chunk);
    TextRead from_list = read_text_list_text(stored(list), chunk);
    EXPECT_EQ(from_work.records, records) << "round " << round;
    EXPECT_EQ(from_list.records.size(), records.size()) << "round " << round;
    EXPECT_TRUE(from_work.findings.empty()) << "round " << round << ": line " << from_work.findings[0].line;
    EXPECT_TRUE(from_list.findings.empty()) << "round " << round << ": line " << from_list.findings[0].line;
  }
}

TEST(RoundTrip, ChunksOfAnySizeReadAsTheWhole) {
  std::mt19937 random(1129);
  const std::string special("#;-\r\n\0 0123456789abcdefxX+\xef\xbb\xbf", 29);
  for (int round = 0; round < 300; ++round) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 3000)(random), '\0');
    for (char& c : text)
      c = random() % 2 == 0 ? special[random() % special.size()] : static_cast<char>(random());
    std::size_t chunk = std::uniform_int_distribution<std::size_t>(1, 200)(random);
    TextRead work_whole = read_work_file_text(text);
    TextRead work_chunks = read_work_file_text(text, chunk);
    EXPECT_EQ(work_chunks.records, work_whole.records);
    EXPECT_EQ(work_chunks.findings, work_whole.findings);
    TextRead list_whole = read_text_list_text(text);
    TextRead list_chunks = read_text_list_text(text, chunk);
    EXPECT_EQ(list_chunks.records, list_whole.records);
    EXPECT_EQ(list_chunks.findings, list_whole.findings);
  }
}

TEST(RoundTrip, RandomBytesNeverBreakTheReaders) {
  std::mt19937 random(7);
  // Bytes that matter to the grammars, often, among the others.
  const std::string special("#;-\r\n\0 0123456789abcdefxX+", 26);
  for (int round = 0; round < 3000; ++round) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 700)(random), '\0');
    for (char& c : text) {
      c = random() % 2 == 0 ? special[random() % special.size()] : static_cast<char>(random());
    }
    std::vector<CheatRecordV1> from_work = read_work_text(text);
    std::vector<CheatRecordV1> from_list = read_text_list(text);
    // A record needs a piece of a line of its own, and a work record four
    // of them; text of 700 bytes has at most 9 pieces of 79 bytes per line.
    EXPECT_LE(from_work.size() * 4, line_count(text) + text.size() / kWorkFilePieceLimit);
    EXPECT_LE(from_list.size(), line_count(text) + text.size() / kTextListPieceLimit);
    for (const CheatRecordV1& record : from_work) {
      EXPECT_EQ(record.reserved_end, 0);
      EXPECT_EQ(record.reserved[0] | record.reserved[1], 0);
      EXPECT_EQ(name_in_field(record.name).find_first_of("\r\n"), std::string_view::npos);
    }
  }
}

}  // namespace
