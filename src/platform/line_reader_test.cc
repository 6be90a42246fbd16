#include "platform/line_reader.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "test_support.h"

namespace {

struct Pieces {
  std::vector<std::string> bytes;
  std::vector<std::string> seen;
};

template <std::size_t kLimit>
Pieces pieces_of(const std::string& stored) {
  ScratchDirectory scratch;
  write_file(scratch / "f", stored);
  InputFile input;
  EXPECT_TRUE(input.open(system_file_system(), scratch / "f"));
  LineReader<kLimit> lines(input);
  Pieces pieces;
  for (LinePiece piece = lines.next(); !piece.bytes.empty(); piece = lines.next()) {
    pieces.bytes.emplace_back(piece.bytes);
    pieces.seen.emplace_back(piece.seen);
  }
  EXPECT_FALSE(input.failed());
  return pieces;
}

// The reader's contract, written the plain way: CR LF pairs read as LF
// first, then the text is cut after every LF and wherever a piece reaches
// the limit; a piece is seen up to its first zero byte.
Pieces expected_pieces(const std::string& stored, std::size_t limit) {
  std::string text;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (!(stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n'))
      text += stored[i];
  }
  Pieces pieces;
  std::string piece;
  for (char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == limit) {
      pieces.bytes.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty())
    pieces.bytes.push_back(piece);
  for (const std::string& bytes : pieces.bytes)
    pieces.seen.push_back(bytes.substr(0, bytes.find('\0')));
  return pieces;
}

struct PieceCase {
  const char* title;
  std::string stored;
  std::size_t limit;
  std::vector<std::string> pieces;
};

class LinePieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LinePieceTest, CutsTheTranslatedText) {
  const PieceCase& c = GetParam();
  Pieces pieces = c.limit == kWorkFilePieceLimit ? pieces_of<kWorkFilePieceLimit>(c.stored)
                                                 : pieces_of<kTextListPieceLimit>(c.stored);
  EXPECT_EQ(pieces.bytes, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinePieceTest,
    ::testing::Values(
        PieceCase{"Empty", "", 79, {}}, PieceCase{"CrLfBecomesLf", "ab\r\ncd\r\n", 79, {"ab\n", "cd\n"}},
        PieceCase{"BareLfStays", "ab\ncd", 79, {"ab\n", "cd"}},
        PieceCase{"LoneCrStays", "a\rb\r\r\n\r", 79, {"a\rb\r\n", "\r"}},
        PieceCase{"LongLineInPieces", std::string(80, 'a') + "def\r\n", 79, {std::string(79, 'a'), "adef\n"}},
        PieceCase{"CrLfAcrossPieceBoundary", std::string(511, 'b') + "\r\n", 511, {std::string(511, 'b'), "\n"}},
        PieceCase{"CrLfEndsAFullPiece", std::string(78, 'c') + "\r\nd", 79, {std::string(78, 'c') + "\n", "d"}},
        PieceCase{"ZeroBytesAreData", std::string("a\0b\n", 4), 79, {std::string("a\0b\n", 4)}},
        PieceCase{"CtrlZIsNotSpecial",
                  "a\x1a"
                  "b",
                  79,
                  {"a\x1a"
                   "b"}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.title); });

TEST(LineReader, PieceIsSeenUpToItsFirstZeroByte) {
  Pieces pieces = pieces_of<kWorkFilePieceLimit>(std::string("ab\0cd\nabc\n\0\n", 12));
  EXPECT_EQ(pieces.seen, (std::vector<std::string>{"ab", "abc\n", ""}));
}

TEST(LineReader, FindsTheFirstLineFeedWhereverItStands) {
  // Bytes next to a line feed in value, or that borrow or carry in a word;
  // what follows is long enough for the piece to be found in place.
  const std::string after(200, 'x');
  for (char filler : {'\x0b', '\x09', '\x8a', '\xff', '\0', '\x01'}) {
    for (std::size_t size = 0; size <= 24; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string bytes(size, filler);
        if (at < size)
          bytes[at] = '\n';
        if (at + 3 < size)
          bytes[at + 3] = '\n';
        std::string first = at < size ? bytes.substr(0, at + 1) : bytes + after.substr(0, 79 - size);
        EXPECT_EQ(pieces_of<kWorkFilePieceLimit>(bytes + after).bytes.front(), first)
            << "size " << size << " at " << at;
      }
    }
  }
}

// Random bytes rich in CR, LF and zero bytes, over several reads from the
// disk.  A CR LF pair straddles every multiple of 4 KiB, and so the end of
// every read whatever the size of the reader's buffer (a power of two);
// when full_before is set, a piece that the pair's CR fills ends there.
std::string random_stored(std::mt19937& random, std::size_t limit, bool full_before) {
  std::size_t line_bytes = std::uniform_int_distribution<std::size_t>(2, 2 * limit)(random);
  std::string stored(std::size_t{600} * 1024 + std::uniform_int_distribution<std::size_t>(0, 4096)(random), 'y');
  for (char& c : stored) {
    std::size_t pick = random() % line_bytes;
    c = pick == 0 ? '\n' : pick == 1 ? '\r' : pick == 2 ? '\0' : static_cast<char>(random());
  }
  for (std::size_t at = 4096; at < stored.size(); at += 4096) {
    if (full_before) {
      stored[at - limit - 1] = '\n';
      std::fill_n(stored.begin() + static_cast<std::ptrdiff_t>(at - limit), limit - 1, 'z');
    }
    stored[at - 1] = '\r';
    stored[at] = '\n';
  }
  return stored;
}

TEST(LineReader, RandomBytesAtBothLimitsReadAsTheContractSays) {
  std::mt19937 random(20021201);
  for (std::size_t limit : {kWorkFilePieceLimit, kTextListPieceLimit}) {
    for (int round = 0; round < 6; ++round) {
      std::string stored = random_stored(random, limit, round % 2 == 0);
      Pieces got = limit == kWorkFilePieceLimit ? pieces_of<kWorkFilePieceLimit>(stored)
                                                : pieces_of<kTextListPieceLimit>(stored);
      Pieces want = expected_pieces(stored, limit);
      ASSERT_EQ(got.bytes.size(), want.bytes.size()) << "limit " << limit << " round " << round;
      for (std::size_t i = 0; i < want.bytes.size(); ++i) {
        ASSERT_EQ(got.bytes[i], want.bytes[i]) << "limit " << limit << " round " << round << " piece " << i;
        ASSERT_EQ(got.seen[i], want.seen[i]) << "limit " << limit << " round " << round << " piece " << i;
      }
    }
  }
}

TEST(LineReader, CrAtTheEndOfEveryReadWaitsForItsLineFeed) {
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
  for (const std::string& piece : pieces_of<kWorkFilePieceLimit>(stored).bytes)
    joined += piece;
  // Where they part, not megabytes of both.
  auto [differs, _] = std::mismatch(joined.begin(), joined.end(), expected.begin(), expected.end());
  auto at = static_cast<std::size_t>(differs - joined.begin());
  EXPECT_EQ(joined.size(), expected.size());
  EXPECT_EQ(joined.substr(at, 16), expected.substr(at, 16)) << "at byte " << at;
}

}  // namespace
