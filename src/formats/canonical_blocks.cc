#include "formats/canonical_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <chtconv/cheat_file.h>
#include <chtconv/work_file.h>

#include "formats/line_splitter.h"
#include "formats/name_encoding.h"

namespace chtconv {
inline namespace v1 {

namespace {

// The fewest bytes a block takes: "#cheat " alone, an empty name, one-digit
// numbers.  A window holds at most its size over this many blocks.
constexpr std::size_t kLeastBlockBytes = 2 * kCanonicalSeparatorLine.size() + 9 + 2 + 3 + 3 + 5;

constexpr std::string_view kCommentStart = "#cheat ";

// Where the bytes' lines are read from, and what of a line is checked.
struct Cursor {
  const char* at;
  const char* end;

  // The text of the line at the cursor, ended by CR LF within at most
  // `most` bytes of text, and the cursor after it; false when it is not
  // so ended.
  bool take_line(std::size_t most, std::string_view& text) {
    auto left = static_cast<std::size_t>(end - at);
    const char* line_feed = line_splitting::find_line_feed(at, std::min(left, most + 2));
    if (line_feed == nullptr || line_feed == at || line_feed[-1] != '\r')
      return false;
    text = {at, static_cast<std::size_t>(line_feed - 1 - at)};
    at = line_feed + 1;
    return true;
  }

  bool take_separator() {
    if (static_cast<std::size_t>(end - at) < kCanonicalSeparatorLine.size() ||
        std::memcmp(at, kCanonicalSeparatorLine.data(), kCanonicalSeparatorLine.size()) != 0)
      return false;
    at += kCanonicalSeparatorLine.size();
    return true;
  }

  [[nodiscard]] bool at_separator() const {
    return static_cast<std::size_t>(end - at) >= kCanonicalSeparatorLine.size() &&
           std::memcmp(at, kCanonicalSeparatorLine.data(), kCanonicalSeparatorLine.size()) == 0;
  }
};

// "#cheat " and what follows, a comment the reader takes in one piece and
// finds nothing in.
bool is_block_comment(std::string_view text) {
  return text.size() <= kWorkFilePieceLimit && text.starts_with(kCommentStart) &&
         std::memchr(text.data(), '\0', text.size()) == nullptr;
}

// A name that the reader takes as it stands: a field line (no '#' first),
// no zero byte or lone CR, which it would change, no blank at the end of a
// full field, which it would trim, and no UTF-8, which it would say.
bool is_plain_name(std::string_view text) {
  if (text.size() > kNameSizeV1 || text.starts_with('#'))
    return false;
  bool beyond_ascii = false;
  for (char c : text) {
    if (c == '\0' || c == '\r')
      return false;
    beyond_ascii |= static_cast<unsigned char>(c) >= 0x80;
  }
  if (text.size() == kNameSizeV1 && text.back() == ' ')
    return false;
  return !beyond_ascii || !is_utf8_name(text);
}

// Whether the text is c - '0' below 10 for each byte, with its value.  The
// digits are summed with no test between them, which the line's length
// bounds.
bool read_digits(std::string_view text, std::uint64_t& magnitude) {
  unsigned not_digits = 0;
  std::uint64_t sum = 0;
  for (char c : text) {
    unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    not_digits |= static_cast<unsigned>(digit > 9);
    sum = sum * 10 + digit;
  }
  magnitude = sum;
  return not_digits == 0;
}

// A number as "%d" writes it: an optional minus and one to ten digits,
// within 32 bits, so that scan_decimal gives the value and no finding.
bool read_canonical_decimal(std::string_view text, std::uint32_t& value) {
  bool negative = text.starts_with('-');
  text.remove_prefix(negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  if (text.empty() || text.size() > 10 || !read_digits(text, magnitude) ||
      magnitude > (negative ? std::uint64_t{0x80000000} : std::uint64_t{0xffffffff}))
    return false;
  auto low = static_cast<std::uint32_t>(magnitude);
  value = negative ? 0U - low : low;
  return true;
}

unsigned hex_digit(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= '0' && byte <= '9')
    return byte - unsigned{'0'};
  auto lower = static_cast<unsigned char>(byte | 0x20U);
  return lower >= 'a' && lower <= 'f' ? lower - unsigned{'a'} + 10 : 16;
}

// "0x" and one to eight hexadecimal digits, as the export writes a value
// shown in hexadecimal.
bool read_canonical_hexadecimal(std::string_view text, std::uint32_t& value) {
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || text[1] != 'x')
    return false;
  std::uint32_t sum = 0;
  unsigned not_digits = 0;
  for (char c : text.substr(2)) {
    unsigned digit = hex_digit(c);
    not_digits |= static_cast<unsigned>(digit > 15);
    sum = (sum << 4) | (digit & 15U);
  }
  value = sum;
  return not_digits == 0;
}

void store_u32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
  bytes[2] = static_cast<unsigned char>(value >> 16);
  bytes[3] = static_cast<unsigned char>(value >> 24);
}

// The most text of an address or value line: "-2147483648".
constexpr std::size_t kNumberTextLimit = 11;

// Decodes the block at the cursor into out, moving the cursor past it;
// false, the cursor wherever, when it is not in the export's form or no
// separator line follows it among the bytes.
bool decode_block(Cursor& cursor, std::array<unsigned char, kRecordV1Size>& out) {
  std::string_view comment;
  std::string_view name;
  std::string_view address;
  std::string_view value;
  std::string_view flags;
  if (!cursor.take_separator() || !cursor.take_line(kWorkFilePieceLimit, comment) || !is_block_comment(comment) ||
      !cursor.take_separator() || !cursor.take_line(kNameSizeV1, name) ||
      !cursor.take_line(kNumberTextLimit, address) || !cursor.take_line(kNumberTextLimit, value) ||
      !cursor.take_line(3, flags) || flags.size() != 3 || !cursor.at_separator() || !is_plain_name(name))
    return false;
  std::uint32_t address_value = 0;
  std::uint32_t value_value = 0;
  std::uint64_t flag_digits = 0;
  bool hexadecimal = flags[1] == '1';
  if (!read_canonical_decimal(address, address_value) || !read_digits(flags, flag_digits) ||
      !(hexadecimal ? read_canonical_hexadecimal(value, value_value) : read_canonical_decimal(value, value_value)))
    return false;
  out.fill(0);
  std::memcpy(out.data(), name.data(), name.size());
  store_u32(out.data() + 36, address_value);
  store_u32(out.data() + 40, value_value);
  out[44] = static_cast<unsigned char>(flags[0] - '0');
  out[45] = static_cast<unsigned char>(flags[1] - '0');
  out[46] = static_cast<unsigned char>(flags[2] - '0');
  return true;
}

}  // namespace

CanonicalRun decode_canonical_blocks(std::span<const char> bytes, std::vector<unsigned char>& records) {
  std::size_t first = records.size();
  // Room for as many blocks as the bytes may hold, given back after.
  records.resize(first + (bytes.size() / kLeastBlockBytes) * kRecordV1Size);
  CanonicalRun run;
  Cursor cursor{bytes.data(), bytes.data() + bytes.size()};
  std::array<unsigned char, kRecordV1Size> record{};
  for (;;) {
    const char* block = cursor.at;
    if (!decode_block(cursor, record)) {
      run.bytes = static_cast<std::size_t>(block - bytes.data());
      break;
    }
    std::memcpy(records.data() + first + run.blocks * kRecordV1Size, record.data(), kRecordV1Size);
    ++run.blocks;
  }
  records.resize(first + run.blocks * kRecordV1Size);
  return run;
}

}  // namespace v1
}  // namespace chtconv
