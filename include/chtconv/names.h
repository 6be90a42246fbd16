// Names in both worlds: the CP932 bytes a record holds and the UTF-8 text
// a person reads and types, converted as Windows converts code page 932
// (no best fit).  A character the other side lacks is never replaced
// silently: its place in the input is reported.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chtconv/api.h"
#include "chtconv/cheat_file.h"

namespace chtconv {
inline namespace v1 {

// A conversion's text, and where in its input each character lies that has
// no form in the output (byte offsets, in order).  Such a character is
// written as '?' in CP932 and as U+FFFD in UTF-8.
struct NameText {
  std::string text;
  std::vector<std::size_t> lacking;

  bool operator==(const NameText&) const = default;
};

// CP932 bytes read as Windows reads them.  What is lacking: a lead byte
// whose trail byte is missing or not a trail byte (the lead byte alone),
// and a double-byte code the code page leaves unassigned.
[[nodiscard]] CHTCONV_API NameText utf8_from_cp932(std::string_view cp932);
// UTF-8 written as Windows writes it to code page 932.  What is lacking: a
// character the code page has no code for (é, ¥, every character beyond
// the basic plane) and each byte that is not UTF-8.
[[nodiscard]] CHTCONV_API NameText cp932_from_utf8(std::string_view utf8);

// The record's name as text: its bytes up to the first zero byte (the
// whole field where there is none), read as CP932.
[[nodiscard]] CHTCONV_API NameText name_text(const CheatRecordV0& record);
[[nodiscard]] CHTCONV_API NameText name_text(const CheatRecordV1& record);

// What a name longer than its record's room (16 bytes VER0, 34 VER1) gets.
enum class LongName {
  kRefuse,  // reported, and the record left as it was
  kCut,     // cut at the last character boundary within the room
};

enum class NameStatus {
  kSet,      // the whole name is in the record
  kCut,      // the name is in the record up to `at` (LongName::kCut)
  kTooLong,  // refused: the character at `at` is the first beyond the room
  kLacking,  // refused: CP932 has no code for the character at `at`
};

struct NameSetting {
  NameStatus status = NameStatus::kSet;
  // A byte offset in the UTF-8 given; its size where the status is kSet.
  std::size_t at = 0;

  bool operator==(const NameSetting&) const = default;
};

// Sets the record's name from UTF-8, encoded in CP932, the rest of the
// field zeroed.  A name that fills the room exactly has no zero byte.
// The record is changed only where the status is kSet or kCut.
[[nodiscard]] CHTCONV_API NameSetting set_name(CheatRecordV0& record, std::string_view utf8,
                                               LongName long_name = LongName::kRefuse);
[[nodiscard]] CHTCONV_API NameSetting set_name(CheatRecordV1& record, std::string_view utf8,
                                               LongName long_name = LongName::kRefuse);

}  // namespace v1
}  // namespace chtconv
