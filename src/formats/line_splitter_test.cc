#include "formats/line_splitter.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <chtconv/text_list.h>
#include <chtconv/work_file.h>

namespace {

using namespace chtconv;

struct Pieces {
  std::vector<std::string> bytes;
  std::vector<std::string> seen;
  bool utf16 = false;

  void start(TextStart text) { utf16 = text.utf16; }
  // The bytes as a line-reading call reads them, line feed and all.
  void piece(const LinePiece& piece) {
    bytes.push_back(std::string(piece.text) + (piece.ends_line ? "\n" : ""));
    seen.push_back(std::string(piece.seen) + (piece.line_feed_seen() ? "\n" : ""));
  }
};

// The pieces of the stored bytes, fed chunk bytes at a time.
template <std::size_t kLimit>
Pieces pieces_of(const std::string& stored, std::size_t chunk = 4096) {
  LineSplitter<kLimit> lines(true);
  Pieces pieces;
  for (std::size_t at = 0; at < stored.size(); at += chunk)
    lines.feed(std::span(stored.data() + at, std::min(chunk, stored.size() - at)), pieces);
  lines.finish(pieces);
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
  // Whole, and a byte at a time, which splits every CR LF pair.
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    Pieces pieces = c.limit == kWorkFilePieceLimit ? pieces_of<kWorkFilePieceLimit>(c.stored, chunk)
                                                   : pieces_of<kTextListPieceLimit>(c.stored, chunk);
    EXPECT_EQ(pieces.bytes, c.pieces) << "chunks of " << chunk;
  }
}

TEST(LineSplitter, Utf16IsToldByItsFirstTwoBytes) {
  EXPECT_TRUE(pieces_of<kWorkFilePieceLimit>(std::string("\xff\xfe#\0", 4)).utf16);
  EXPECT_TRUE(pieces_of<kWorkFilePieceLimit>(std::string("\xfe\xff\0#", 4), 1).utf16);
  EXPECT_FALSE(pieces_of<kWorkFilePieceLimit>("\xff").utf16);
  EXPECT_FALSE(pieces_of<kWorkFilePieceLimit>("a\xff\xfe").utf16);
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
        PieceCase{"ByteOrderMarkIsNoPartOfTheFirstLine",
                  "\xef\xbb\xbf"
                  "ab\r\n\xef\xbb\xbf",
                  79,
                  {"ab\n", "\xef\xbb\xbf"}},
        PieceCase{"ByteOrderMarkAlone", "\xef\xbb\xbf", 79, {}},
        PieceCase{"HalfAByteOrderMarkIsText", "\xef\xbb", 79, {"\xef\xbb"}},
        PieceCase{"ZeroBytesAreData", std::string("a\0b\n", 4), 79, {std::string("a\0b\n", 4)}},
        PieceCase{"CtrlZIsNotSpecial",
                  "a\x1a"
                  "b",
                  79,
                  {"a\x1a"
                   "b"}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.title); });

TEST(LineSplitter, PieceIsSeenUpToItsFirstZeroByte) {
  Pieces pieces = pieces_of<kWorkFilePieceLimit>(std::string("ab\0cd\nabc\n\0\n", 12));
  EXPECT_EQ(pieces.seen, (std::vector<std::string>{"ab", "abc\n", ""}));
}

TEST(LineSplitter, FindsTheFirstLineFeedWhereverItStands) {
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

// Random bytes rich in CR, LF and zero bytes, over several windows.  A CR
// LF pair straddles every multiple of 4 KiB, and so the end of every chunk
// of a power of two; when full_before is set, a piece that the pair's CR
// fills ends there.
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

TEST(LineSplitter, RandomBytesAtBothLimitsReadAsTheContractSays) {
  std::mt19937 random(20021201);
  for (std::size_t limit : {kWorkFilePieceLimit, kTextListPieceLimit}) {
    for (int round = 0; round < 6; ++round) {
      std::string stored = random_stored(random, limit, round % 2 == 0);
      // Chunks of the 4 KiB that the pairs straddle, and of odd sizes.
      std::size_t chunk = round < 2 ? 4096 : std::uniform_int_distribution<std::size_t>(1, 70000)(random);
      Pieces got = limit == kWorkFilePieceLimit ? pieces_of<kWorkFilePieceLimit>(stored, chunk)
                                                : pieces_of<kTextListPieceLimit>(stored, chunk);
      Pieces want = expected_pieces(stored, limit);
      ASSERT_EQ(got.bytes.size(), want.bytes.size()) << "limit " << limit << " round " << round;
      for (std::size_t i = 0; i < want.bytes.size(); ++i) {
        ASSERT_EQ(got.bytes[i], want.bytes[i]) << "limit " << limit << " round " << round << " piece " << i;
        ASSERT_EQ(got.seen[i], want.seen[i]) << "limit " << limit << " round " << round << " piece " << i;
      }
    }
  }
}

TEST(LineSplitter, CrAtTheEndOfEveryReadWaitsForItsLineFeed) {
  // A text larger than the window whose CR LF pairs straddle every chunk
  // boundary, with lone CRs beside them.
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
