#include "formats/canonical_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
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
// full field, which it would trim, and no UTF-8, which it would say; told
// whether its bytes hold a zero byte or CR, and a byte beyond ASCII.
bool is_plain_name(std::string_view text, bool zero_or_cr, bool beyond_ascii) {
  return !zero_or_cr && text.size() <= kNameSizeV1 && !text.starts_with('#') &&
         !(text.size() == kNameSizeV1 && text.back() == ' ') && (!beyond_ascii || !is_utf8_name(text));
}

// The same, its bytes looked at one by one.
bool is_plain_name(std::string_view text) {
  bool zero_or_cr = false;
  bool beyond_ascii = false;
  for (char c : text) {
    zero_or_cr |= c == '\0' || c == '\r';
    beyond_ascii |= static_cast<unsigned char>(c) >= 0x80;
  }
  return is_plain_name(text, zero_or_cr, beyond_ascii);
}

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kLow7 = kOnes * 0x7f;
constexpr std::uint64_t kHighBits = kOnes << 7;
// The bytes a field line's bits are gathered over.
constexpr std::size_t kFieldBytes = 64;

std::uint64_t load_word(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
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

// The value of one to eight decimal digits, when they are digits, from the
// word of eight bytes that begins with them: '0's are put in front of them
// to make eight, each byte is checked to lie in '0' to '9' (its high half 3,
// and still 3 with 6 added), and the digits are summed in pairs, then
// fours, then eights, by three multiplications.
bool read_eight_digits(std::uint64_t word, std::size_t digits, std::uint32_t& value) {
  std::size_t shift = 8 * (8 - digits);
  if (shift > 0)
    word = (word << shift) | ((kOnes * '0') & ((std::uint64_t{1} << shift) - 1));
  constexpr std::uint64_t kHighHalves = kOnes * 0xf0;
  if (((word & kHighHalves) | (((word + kOnes * 6) & kHighHalves) >> 4)) != kOnes * 0x33)
    return false;
  word &= kOnes * 0x0f;
  word = (word * 2561) >> 8;
  word = ((word & 0x00ff00ff00ff00ffU) * 6553601) >> 16;
  value = static_cast<std::uint32_t>(((word & 0x0000ffff0000ffffU) * 42949672960001U) >> 32);
  return true;
}

// A number as "%d" writes it: an optional minus and one to ten digits,
// within 32 bits, so that scan_decimal gives the value and no finding.  At
// least eight bytes lie at the text.
bool read_canonical_decimal(std::string_view text, std::uint32_t& value) {
  bool negative = text.starts_with('-');
  text.remove_prefix(negative ? 1 : 0);
  if (text.empty() || text.size() > 10)
    return false;
  // Up to two digits before the last eight, and those eight.
  std::size_t lead = text.size() > 8 ? text.size() - 8 : 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if ((lead > 0 && !read_eight_digits(load_word(text.data()), lead, first)) ||
      !read_eight_digits(load_word(text.data() + lead), text.size() - lead, last))
    return false;
  std::uint64_t magnitude = std::uint64_t{first} * 100000000 + last;
  if (magnitude > (negative ? std::uint64_t{0x80000000} : std::uint64_t{0xffffffff}))
    return false;
  auto low = static_cast<std::uint32_t>(magnitude);
  value = negative ? 0U - low : low;
  return true;
}

// The high bit of each byte of the word that lies in [low, high], for
// bounds below 0x80: that of word + (0x80 - low) is set where the byte is
// at least low, and that of word + (0x7f - high) clear where it is at most
// high.  Only a byte of 0x80 or more carries into the next, and it is
// never found within, carry or not: so when every byte of a word is found
// within, no carry ran, and each was found rightly.
std::uint64_t bytes_within(std::uint64_t word, unsigned low, unsigned high) {
  return (word + kOnes * (0x80 - low)) & ~(word + kOnes * (0x7f - high)) & kHighBits;
}

// "0x" and one to eight hexadecimal digits, as the export writes a value
// shown in hexadecimal: the digits put behind '0's to make eight, as
// decimal ones are, each byte checked to be a digit or a letter a to f in
// either case, its value its low half, 9 more for a letter, and the eight
// halves gathered into four bytes, two bytes and one word.  At least ten
// bytes lie at the text.
bool read_canonical_hexadecimal(std::string_view text, std::uint32_t& value) {
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || text[1] != 'x')
    return false;
  std::size_t shift = 8 * (10 - text.size());
  std::uint64_t word = load_word(text.data() + 2);
  if (shift > 0)
    word = (word << shift) | ((kOnes * '0') & ((std::uint64_t{1} << shift) - 1));
  std::uint64_t lower = word | (kOnes * 0x20);
  if ((bytes_within(word, '0', '9') | bytes_within(lower, 'a', 'f')) != kHighBits)
    return false;
  std::uint64_t halves = (word & (kOnes * 0x0f)) + ((word >> 6) & kOnes) * 9;
  halves = ((halves << 4) | (halves >> 8)) & 0x00ff00ff00ff00ffU;
  halves = ((halves << 8) | (halves >> 16)) & 0x0000ffff0000ffffU;
  value = static_cast<std::uint32_t>((halves << 16) | (halves >> 32));
  return true;
}

void store_u32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
  bytes[2] = static_cast<unsigned char>(value >> 16);
  bytes[3] = static_cast<unsigned char>(value >> 24);
}

// The most text of an address or value line: "-2147483648".
constexpr std::size_t kNumberTextLimit = 11;

// The high bit of each byte of the word that is zero, exactly: no carry
// runs between bytes.
std::uint64_t zero_bytes(std::uint64_t word) { return ~(((word & kLow7) + kLow7) | word) & kHighBits; }

// One bit for each line feed among the kFieldBytes bytes, the first byte's
// lowest: a word's eight high bits are gathered into a byte by one
// multiplication, no two of its partial products sharing a bit.
std::uint64_t line_feed_bits(const char* bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kFieldBytes / 8; ++i) {
    std::uint64_t line_feeds = zero_bytes(load_word(bytes + 8 * i) ^ (kOnes * '\n')) >> 7;
    bits |= ((line_feeds * 0x0102040810204080U) >> 56) << (8 * i);
  }
  return bits;
}

// The first byte at or after `at` whose bit is set, with that bit cleared.
std::size_t take_bit(std::uint64_t& bits) {
  auto at = static_cast<std::size_t>(std::countr_zero(bits));
  bits &= bits - 1;
  return at;
}

// The name's field in the record (and the two reserved bytes after it,
// left zero) from whole words masked to the name's length, when the reader
// takes the name as it stands; at least 40 bytes lie at text.
bool copy_plain_name(const char* text, std::size_t size, unsigned char* out) {
  if (size > kNameSizeV1)
    return false;
  std::uint64_t zero_or_cr = 0;
  std::uint64_t beyond_ascii = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    std::size_t in_name = std::min<std::size_t>(size - std::min(size, 8 * i), 8);
    std::uint64_t mask = in_name == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * in_name)) - 1;
    std::uint64_t word = load_word(text + 8 * i);
    zero_or_cr |= zero_bytes(word | ~mask) | zero_bytes((word ^ (kOnes * '\r')) | ~mask);
    beyond_ascii |= word & mask & kHighBits;
    word &= mask;
    std::memcpy(out + 8 * i, &word, sizeof word);
  }
  return is_plain_name({text, size}, zero_or_cr != 0, beyond_ascii != 0);
}

// A line between two line feeds (or from the first byte) ends with CR.
std::string_view field_text(const char* bytes, std::size_t start, std::size_t line_feed) {
  return {bytes + start, line_feed - start - 1};
}

// The address, value and flags lines, read into the record.
bool read_numbers(std::string_view address, std::string_view value, std::string_view flags,
                  std::array<unsigned char, kRecordV1Size>& out) {
  std::uint32_t address_value = 0;
  std::uint32_t value_value = 0;
  std::uint64_t flag_digits = 0;
  bool hexadecimal = flags[1] == '1';
  if (!read_canonical_decimal(address, address_value) || !read_digits(flags, flag_digits) ||
      !(hexadecimal ? read_canonical_hexadecimal(value, value_value) : read_canonical_decimal(value, value_value)))
    return false;
  store_u32(out.data() + 36, address_value);
  store_u32(out.data() + 40, value_value);
  out[44] = static_cast<unsigned char>(flags[0] - '0');
  out[45] = static_cast<unsigned char>(flags[1] - '0');
  out[46] = static_cast<unsigned char>(flags[2] - '0');
  out[47] = 0;
  return true;
}

enum class FieldLines { kDecoded, kNotCanonical, kNotGathered };

// The four field lines at the cursor, their line feeds found together in
// the kFieldBytes bytes after it, and the cursor after them; not gathered
// when those bytes are not all among the bytes or do not hold the four,
// or the words are not read in the order of the bytes.
FieldLines take_field_lines_at_once(Cursor& cursor, std::array<unsigned char, kRecordV1Size>& out) {
  if (std::endian::native != std::endian::little || static_cast<std::size_t>(cursor.end - cursor.at) < kFieldBytes)
    return FieldLines::kNotGathered;
  const char* at = cursor.at;
  std::uint64_t bits = line_feed_bits(at);
  // Four line feeds: a bit is still set with the lowest three cleared.
  std::uint64_t beyond_three = bits & (bits - 1);
  beyond_three &= beyond_three - 1;
  beyond_three &= beyond_three - 1;
  if (beyond_three == 0)
    return FieldLines::kNotGathered;
  std::size_t name_end = take_bit(bits);
  std::size_t address_end = take_bit(bits);
  std::size_t value_end = take_bit(bits);
  std::size_t flags_end = take_bit(bits);
  // Each line ends with CR LF; the name's may be empty.
  if (name_end == 0 || at[name_end - 1] != '\r' || at[address_end - 1] != '\r' || at[value_end - 1] != '\r' ||
      at[flags_end - 1] != '\r' || flags_end - value_end != 5)
    return FieldLines::kNotCanonical;
  cursor.at = at + flags_end + 1;
  bool canonical = cursor.at_separator() && copy_plain_name(at, name_end - 1, out.data()) &&
                   read_numbers(field_text(at, name_end + 1, address_end), field_text(at, address_end + 1, value_end),
                                field_text(at, value_end + 1, flags_end), out);
  return canonical ? FieldLines::kDecoded : FieldLines::kNotCanonical;
}

// Decodes the block at the cursor into out, moving the cursor past it;
// false, the cursor wherever, when it is not in the export's form or no
// separator line follows it among the bytes.
bool decode_block(Cursor& cursor, std::array<unsigned char, kRecordV1Size>& out) {
  std::string_view comment;
  if (!cursor.take_separator() || !cursor.take_line(kWorkFilePieceLimit, comment) || !is_block_comment(comment) ||
      !cursor.take_separator())
    return false;
  FieldLines gathered = take_field_lines_at_once(cursor, out);
  if (gathered != FieldLines::kNotGathered)
    return gathered == FieldLines::kDecoded;
  // Near the end of the bytes, or lines too long for the bytes gathered:
  // line by line.
  std::string_view name;
  std::string_view address;
  std::string_view value;
  std::string_view flags;
  if (!cursor.take_line(kNameSizeV1, name) || !cursor.take_line(kNumberTextLimit, address) ||
      !cursor.take_line(kNumberTextLimit, value) || !cursor.take_line(3, flags) || flags.size() != 3 ||
      !cursor.at_separator() || !is_plain_name(name))
    return false;
  out.fill(0);
  std::memcpy(out.data(), name.data(), name.size());
  return read_numbers(address, value, flags, out);
}

}  // namespace

CanonicalRun decode_canonical_blocks(std::span<const char> bytes, std::vector<unsigned char>& records) {
  // Room for as many blocks as the bytes may hold.
  records.reserve(records.size() + (bytes.size() / kLeastBlockBytes) * kRecordV1Size);
  CanonicalRun run;
  Cursor cursor{bytes.data(), bytes.data() + bytes.size()};
  std::array<unsigned char, kRecordV1Size> record{};
  for (;;) {
    const char* block = cursor.at;
    if (!decode_block(cursor, record)) {
      run.bytes = static_cast<std::size_t>(block - bytes.data());
      break;
    }
    records.insert(records.end(), record.begin(), record.end());
    ++run.blocks;
  }
  return run;
}

}  // namespace v1
}  // namespace chtconv
