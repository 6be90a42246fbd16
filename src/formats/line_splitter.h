// Cutting text fed in chunks of any size into the pieces a line-reading
// call with a buffer of kLimit + 1 bytes reads from a file opened in text
// mode: CR LF reads as a line feed, a lone CR stays as it is, and no other
// byte is special.  A piece ends after its line feed, or when it holds
// kLimit bytes.
//
// The pieces are cut where the bytes fed lie, with nothing copied; only the
// start of a piece not yet complete at the end of a chunk (with the byte
// after it, which may be the line feed of a CR) is carried to the next.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "chtconv/text_form.h"

namespace chtconv {
inline namespace v1 {

// The bytes a reader is fed, as the splitter reads them.
inline std::span<const char> chars_of(ByteView bytes) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): char and unsigned char share their bytes
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One piece of a line.  The bytes a line-reading call reads are its text
// followed, when it ends its line, by a line feed.
struct LinePiece {
  // The bytes read up to the line feed that ends the line, if the piece
  // holds it.
  std::string_view text;
  // What a reader of a zero-terminated buffer sees of the text: its bytes
  // up to the first zero byte.
  std::string_view seen;
  // Whether the piece ends its line.
  bool ends_line = false;

  // Whether a reader of a zero-terminated buffer sees the line feed too.
  bool line_feed_seen() const { return ends_line && seen.size() == text.size(); }
};

// What the start of a file shows.
struct TextStart {
  bool utf16 = false;
};

namespace line_splitting {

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

inline std::string_view up_to_zero(std::string_view bytes) {
  const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
  return zero == nullptr ? bytes
                         : bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
}

// Where a piece with room bytes left ends in the bytes at hand.
struct Cut {
  std::size_t text = 0;
  std::size_t consumed = 0;
  bool ends_line = false;
};

// A CR LF pair takes one place in the piece, as one line feed, so one byte
// more than the room is looked at.
inline Cut cut_piece(const char* ahead, std::size_t size, std::size_t room) {
  const char* line_feed = find_line_feed(ahead, std::min(size, room + 1));
  if (line_feed != nullptr) {
    auto at = static_cast<std::size_t>(line_feed - ahead);
    bool after_cr = at > 0 && ahead[at - 1] == '\r';
    // With its line feed, counted once.
    std::size_t taken = after_cr ? at : at + 1;
    if (taken <= room)
      return {taken - 1, at + 1, true};
  }
  std::size_t taken = std::min(size, room);
  return {taken, taken, false};
}

}  // namespace line_splitting

template <std::size_t kLimit>
class LineSplitter {
 public:
  explicit LineSplitter(bool at_file_start) : at_file_start_(at_file_start) {}

  // Hands the handler every piece that is complete with the bytes fed so
  // far: handler.piece(const LinePiece&), and first handler.start(TextStart)
  // at the start of a file.  Each piece is valid during its call.
  template <typename Handler>
  void feed(std::span<const char> bytes, Handler& handler) {
    if (at_file_start_) {
      // A byte order mark needs its three bytes to be told.
      std::size_t n = std::min(bytes.size(), kStartBytes - held_);
      std::memcpy(carried_.data() + held_, bytes.data(), n);
      held_ += n;
      bytes = bytes.subspan(n);
      if (held_ < kStartBytes)
        return;
      take_start(handler);
    }
    if (held_ > 0)
      bytes = complete_carried(bytes, handler);
    if (held_ > 0)
      return;
    std::size_t at = split(bytes.data(), bytes.size(), false, handler);
    held_ = bytes.size() - at;
    std::memcpy(carried_.data(), bytes.data() + at, held_);
  }

  // When the bytes fed so far end with a line feed, cuts the pieces held
  // back for the bytes to come: no piece spans a line feed, so they are the
  // pieces those bytes would have given, and feeding may go on.  False, with
  // nothing cut, when they end inside a line or the start of a file is not
  // yet told.
  template <typename Handler>
  bool cut_held_at_line_start(Handler& handler) {
    // Bytes fed and not yet cut are always held, so no bytes held means a
    // line start.
    if (at_file_start_ || (held_ > 0 && carried_[held_ - 1] != '\n'))
      return false;
    split(carried_.data(), held_, true, handler);
    held_ = 0;
    return true;
  }

  // The rest, at the end of the source.
  template <typename Handler>
  void finish(Handler& handler) {
    if (at_file_start_)
      take_start(handler);
    split(carried_.data(), held_, true, handler);
    held_ = 0;
  }

 private:
  static constexpr std::size_t kStartBytes = 3;

  // Cuts the pieces of the bytes while a piece and the byte after it lie
  // among them, so that no CR LF pair is cut in two, or to the end when the
  // source has ended.  Returns the bytes cut.
  template <typename Handler>
  std::size_t split(const char* bytes, std::size_t size, bool at_end, Handler& handler) {
    // A zero byte is looked for once per chunk, not once per piece.
    bool may_hold_zero = std::memchr(bytes, '\0', size) != nullptr;
    std::size_t at = 0;
    while (size - at > kLimit + 1 || (at_end && at < size)) {
      line_splitting::Cut cut = line_splitting::cut_piece(bytes + at, size - at, kLimit);
      std::string_view text(bytes + at, cut.text);
      handler.piece(LinePiece{text, may_hold_zero ? line_splitting::up_to_zero(text) : text, cut.ends_line});
      at += cut.consumed;
    }
    return at;
  }

  // The carried bytes with as many of the new ones as a piece and the byte
  // after it take: the pieces that begin among the carried bytes are cut.
  // Returns the new bytes not yet cut, which no carried byte precedes any
  // more, or none when the carried ones still wait for more.
  template <typename Handler>
  std::span<const char> complete_carried(std::span<const char> bytes, Handler& handler) {
    std::size_t n = std::min(bytes.size(), kLimit + 1);
    std::memcpy(carried_.data() + held_, bytes.data(), n);
    std::size_t size = held_ + n;
    std::size_t at = split(carried_.data(), size, false, handler);
    std::size_t rest = size - at;
    if (rest <= n) {
      held_ = 0;
      return bytes.subspan(n - rest);
    }
    std::memmove(carried_.data(), carried_.data() + at, rest);
    held_ = rest;
    return bytes.subspan(n);
  }

  template <typename Handler>
  void take_start(Handler& handler) {
    at_file_start_ = false;
    auto byte = [this](std::size_t i) { return i < held_ ? static_cast<unsigned char>(carried_[i]) : 0U; };
    TextStart start;
    start.utf16 = (byte(0) == 0xff && byte(1) == 0xfe) || (byte(0) == 0xfe && byte(1) == 0xff);
    handler.start(start);
    if (byte(0) == 0xef && byte(1) == 0xbb && byte(2) == 0xbf)
      held_ = 0;
  }

  bool at_file_start_;
  std::size_t held_ = 0;
  // The start of a piece and the new bytes it takes.
  std::array<char, 2 * (kLimit + 1)> carried_{};
};

}  // namespace v1
}  // namespace chtconv
