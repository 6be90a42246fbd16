#include "platform/text_stream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "test_support.h"

namespace {

std::vector<std::string> pieces_of(const std::string& stored, std::size_t max) {
  ScratchDirectory scratch;
  write_file(scratch / "f", stored);
  InputFile input;
  EXPECT_TRUE(input.open(system_file_system(), scratch / "f", StreamMode::kText));
  std::vector<std::string> pieces;
  TextPieces spill;
  for (std::string_view piece; !(piece = read_text_piece(input, max, spill)).empty();)
    pieces.emplace_back(piece);
  EXPECT_FALSE(input.failed());
  return pieces;
}

struct PieceCase {
  const char* title;
  std::string stored;
  std::size_t max;
  std::vector<std::string> pieces;
};

class TextPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(TextPieceTest, CutsTheTranslatedText) {
  EXPECT_EQ(pieces_of(GetParam().stored, GetParam().max), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPieceTest,
    ::testing::Values(PieceCase{"Empty", "", 79, {}}, PieceCase{"CrLfBecomesLf", "ab\r\ncd\r\n", 79, {"ab\n", "cd\n"}},
                      PieceCase{"BareLfStays", "ab\ncd", 79, {"ab\n", "cd"}},
                      PieceCase{"LoneCrStays", "a\rb\r\r\n\r", 79, {"a\rb\r\n", "\r"}},
                      PieceCase{"LongLineInPieces", "abcdef\r\n", 3, {"abc", "def", "\n"}},
                      PieceCase{"CrLfAcrossPieceBoundary", "ab\r\n", 2, {"ab", "\n"}},
                      PieceCase{"ZeroBytesAreData", std::string("a\0b\n", 4), 79, {std::string("a\0b\n", 4)}},
                      PieceCase{"CtrlZIsNotSpecial",
                                "a\x1a"
                                "b",
                                79,
                                {"a\x1a"
                                 "b"}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.title); });

TEST(TextWriting, EveryLineFeedIsStoredAsCrLf) {
  ScratchDirectory scratch;
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  write_text(file, "a\n\nb\rc\n");
  write_text(file, "tail");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(scratch / "out"), "a\r\n\r\nb\rc\r\ntail");
}

TEST(TextReading, LineAsSeenEndsAtZeroByte) {
  EXPECT_EQ(line_as_seen(std::string_view("ab\0cd\n", 6)), "ab");
  EXPECT_EQ(line_as_seen("abc\n"), "abc\n");
}

TEST(TextReading, FindsTheFirstLineFeedWhereverItStands) {
  // Bytes next to a line feed in value, or that borrow or carry in a word.
  for (char filler : {'\x0b', '\x09', '\x8a', '\xff', '\0', '\x01'}) {
    for (std::size_t size = 0; size <= 24; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string bytes(size, filler);
        if (at < size)
          bytes[at] = '\n';
        if (at + 3 < size)
          bytes[at + 3] = '\n';
        const char* found = find_line_feed(bytes.data(), size);
        EXPECT_EQ(found, at < size ? bytes.data() + at : nullptr) << "size " << size << " at " << at;
      }
    }
  }
}

TEST(TextPieces, CrAtTheEndOfEveryReadWaitsForItsLineFeed) {
  // A file larger than the read buffer whose CR LF pairs straddle every
  // read boundary, with lone CRs beside them.
  std::string stored;
  std::string expected;
  for (int i = 0; stored.size() < std::size_t{2} * 1024 * 1024; ++i) {
    std::string line(static_cast<std::size_t>(i % 13), 'y');
    stored.append(line).append(i % 5 == 0 ? "\r\r\n" : "\r\n");
    expected.append(line).append(i % 5 == 0 ? "\r\n" : "\n");
  }
  stored += "\r";
  expected += "\r";
  std::string joined;
  for (const std::string& piece : pieces_of(stored, 79))
    joined += piece;
  EXPECT_EQ(joined, expected);
}

}  // namespace
