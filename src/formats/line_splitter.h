// Cutting text fed in chunks of any size into the pieces a line-reading
// call with a buffer of kLimit + 1 bytes reads from a file opened in text
// mode: CR LF reads as a line feed, a lone CR stays as it is, and no other
// byte is special.  A piece ends after its line feed, or when it holds
// kLimit bytes.
//
// The bytes fed are copied into a window of the splitter's, where the
// pieces are cut in place; only the part of a piece not yet complete at
// the end of a window is carried to the next.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace chtconv {

// One piece of a line.
struct LinePiece {
  // The bytes read, ending after the first line feed.
  std::string_view bytes;
  // What a reader of a zero-terminated buffer sees of them: the bytes up to
  // the first zero byte.
  std::string_view seen;
  // Whether the piece ends its line (with a line feed).
  bool ends_line = false;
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

}  // namespace line_splitting

template <std::size_t kLimit>
class LineSplitter {
 public:
  static constexpr std::size_t kWindow = std::size_t{64} * 1024;

  explicit LineSplitter(bool at_file_start) : at_file_start_(at_file_start) {}

  // Hands the handler every piece that is complete with the bytes fed so
  // far: handler.piece(const LinePiece&), and first handler.start(TextStart)
  // at the start of a file.  Each piece is valid during its call.
  template <typename Handler>
  void feed(std::span<const char> bytes, Handler& handler) {
    while (!bytes.empty()) {
      // What is held never exceeds a piece and the byte after it.
      std::size_t n = std::min(bytes.size(), kWindow);
      std::memcpy(window_.data() + held_, bytes.data(), n);
      held_ += n;
      bytes = bytes.subspan(n);
      split(handler, false);
    }
  }

  // The rest, at the end of the source.
  template <typename Handler>
  void finish(Handler& handler) {
    split(handler, true);
  }

 private:
  template <typename Handler>
  void split(Handler& handler, bool at_end) {
    std::size_t at = 0;
    if (at_file_start_) {
      // A byte order mark needs its three bytes to be told.
      if (held_ < 3 && !at_end)
        return;
      at_file_start_ = false;
      at = skip_start(handler);
    }
    // A zero byte is looked for once per window, not once per piece.
    bool may_hold_zero = std::memchr(window_.data() + at, '\0', held_ - at) != nullptr;
    // A piece and the byte after it must lie in the window, so that no
    // CR LF pair straddles two feeds, unless the source has ended.
    while (held_ - at > kLimit + 1 || (at_end && at < held_)) {
      line_splitting::Cut cut = line_splitting::cut_piece({window_.data() + at, held_ - at}, kLimit);
      std::string_view piece(window_.data() + at, cut.taken);
      handler.piece(LinePiece{piece, may_hold_zero ? line_splitting::up_to_zero(piece) : piece, cut.ends_line});
      at += cut.consumed;
    }
    std::memmove(window_.data(), window_.data() + at, held_ - at);
    held_ -= at;
  }

  template <typename Handler>
  std::size_t skip_start(Handler& handler) {
    auto byte = [this](std::size_t i) { return i < held_ ? static_cast<unsigned char>(window_[i]) : 0U; };
    TextStart start;
    start.utf16 = (byte(0) == 0xff && byte(1) == 0xfe) || (byte(0) == 0xfe && byte(1) == 0xff);
    handler.start(start);
    bool byte_order_mark = byte(0) == 0xef && byte(1) == 0xbb && byte(2) == 0xbf;
    return byte_order_mark ? 3 : 0;
  }

  bool at_file_start_;
  std::size_t held_ = 0;
  std::array<char, kWindow + kLimit + 1> window_;
};

}  // namespace chtconv
