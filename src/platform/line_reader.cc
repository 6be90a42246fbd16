#include "platform/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// The first line feed among the size bytes at bytes, or nullptr.  Lines are
// short, a dozen bytes: eight at a time in a word beats a call to memchr.
inline const char* find_line_feed(const char* bytes, std::size_t size) {
  if constexpr (std::endian::native != std::endian::little)
    return static_cast<const char*>(std::memchr(bytes, '\n', size));
  constexpr std::uint64_t kOnes = 0x0101010101010101U;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    word ^= kOnes * '\n';
    // The lowest high bit set marks the first zero byte, the line feed.
    std::uint64_t zeros = (word - kOnes) & ~word & (kOnes << 7);
    if (zeros != 0)
      return bytes + at + std::countr_zero(zeros) / 8;
  }
  for (; at < size; ++at) {
    if (bytes[at] == '\n')
      return bytes + at;
  }
  return nullptr;
}

// A zero byte is looked for only where the input says one may be: once per
// read, not once per line.
inline std::string_view up_to_zero(std::string_view bytes, bool may_hold_zero) {
  if (!may_hold_zero)
    return bytes;
  const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
  return zero == nullptr ? bytes
                         : bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
}

// Where a piece with room bytes left ends in the bytes at hand.
struct Cut {
  std::size_t taken = 0;
  std::size_t consumed = 0;
  bool ends_line = false;
};

// A CR LF pair takes one place in the piece, as one line feed, so one byte
// more than the room is looked at; the pair is turned into that line feed
// in place.
inline Cut cut_piece(std::span<char> ahead, std::size_t room) {
  const char* line_feed = find_line_feed(ahead.data(), std::min(ahead.size(), room + 1));
  if (line_feed != nullptr) {
    auto at = static_cast<std::size_t>(line_feed - ahead.data());
    bool after_cr = at > 0 && ahead[at - 1] == '\r';
    std::size_t taken = after_cr ? at : at + 1;
    if (taken <= room) {
      if (after_cr)
        ahead[at - 1] = '\n';
      return {taken, at + 1, true};
    }
  }
  std::size_t taken = std::min(ahead.size(), room);
  return {taken, taken, false};
}

}  // namespace

template <std::size_t kLimit>
LinePiece LineReader<kLimit>::next() {
  std::span<char> ahead = file_.peek_buffered();
  // The common case: the piece and the byte after it lie in what was read
  // ahead, so no CR LF pair can straddle two reads, and nothing is copied.
  if (ahead.size() > kLimit + 1) {
    Cut cut = cut_piece(ahead, kLimit);
    file_.consume(cut.consumed);
    std::string_view bytes(ahead.data(), cut.taken);
    return {bytes, up_to_zero(bytes, file_.buffer_may_hold_zero())};
  }
  return gather();
}

// Kept out of next(), so that the common case pays for no more than it uses.
template <std::size_t kLimit>
[[gnu::noinline]] LinePiece LineReader<kLimit>::gather() {
  spill_.clear();
  bool may_hold_zero = false;
  while (take_chunk(may_hold_zero)) {
  }
  return {spill_, up_to_zero(spill_, may_hold_zero)};
}

// Adds what the piece takes of the bytes read ahead to the spill.  True
// when the piece may go on in the next read: it took every byte read, and
// it has room left or ends with a CR whose line feed may come next.
template <std::size_t kLimit>
bool LineReader<kLimit>::take_chunk(bool& may_hold_zero) {
  std::span<char> ahead = file_.buffered();
  if (ahead.empty())
    return false;
  may_hold_zero = may_hold_zero || file_.buffer_may_hold_zero();
  if (!spill_.empty() && spill_.back() == '\r' && ahead[0] == '\n') {
    // A CR LF pair across two reads.
    spill_.back() = '\n';
    file_.consume(1);
    return false;
  }
  if (spill_.size() == kLimit)
    return false;
  Cut cut = cut_piece(ahead, kLimit - spill_.size());
  file_.consume(cut.consumed);
  spill_.append(ahead.data(), cut.taken);
  if (cut.ends_line || cut.consumed < ahead.size())
    return false;
  return spill_.size() < kLimit || spill_.back() == '\r';
}

template class LineReader<kWorkFilePieceLimit>;
template class LineReader<kTextListPieceLimit>;
