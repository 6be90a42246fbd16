#include "chtconv/names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/cheat_name.h"
#include "formats/cp932.h"
#include "formats/utf8.h"

namespace chtconv {
inline namespace v1 {

namespace {

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

constexpr std::uint32_t kReplacementCharacter = 0xfffd;

// The CP932 of one character of utf8, and whether the code page has it.
struct EncodedCharacter {
  std::array<char, 4> bytes;
  std::size_t size;
  std::size_t taken;
  bool lacking;
};

EncodedCharacter encode_first(std::string_view utf8) {
  Utf8Character character = first_utf8_character(utf8);
  EncodedCharacter out{};
  out.taken = character.length;
  out.size =
      static_cast<std::size_t>(write_cp932(out.bytes.data(), utf8.substr(0, character.length)) - out.bytes.data());
  // write_cp932 gives '?' for what it cannot write; a '?' typed is one.
  out.lacking = out.bytes[0] == '?' && utf8[0] != '?';
  return out;
}

template <std::size_t kSize>
NameSetting set_name_field(std::array<char, kSize>& field, std::string_view utf8, LongName long_name) {
  std::array<char, kSize> name{};
  std::size_t used = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    EncodedCharacter character = encode_first(utf8.substr(at));
    if (character.lacking)
      return {NameStatus::kLacking, at};
    if (used + character.size > kSize) {
      if (long_name == LongName::kRefuse)
        return {NameStatus::kTooLong, at};
      field = name;
      return {NameStatus::kCut, at};
    }
    std::memcpy(name.data() + used, character.bytes.data(), character.size);
    used += character.size;
    at += character.taken;
  }
  field = name;
  return {NameStatus::kSet, utf8.size()};
}

}  // namespace

NameText utf8_from_cp932(std::string_view cp932) {
  NameText out;
  for (std::size_t at = 0; at < cp932.size();) {
    Cp932Character character = first_cp932_character(cp932.substr(at));
    if (character.code == kNoCharacter) {
      out.lacking.push_back(at);
      append_utf8(out.text, kReplacementCharacter);
    } else {
      append_utf8(out.text, character.code);
    }
    at += character.length;
  }
  return out;
}

NameText cp932_from_utf8(std::string_view utf8) {
  NameText out;
  for (std::size_t at = 0; at < utf8.size();) {
    EncodedCharacter character = encode_first(utf8.substr(at));
    if (character.lacking)
      out.lacking.push_back(at);
    out.text.append(character.bytes.data(), character.size);
    at += character.taken;
  }
  return out;
}

NameText name_text(const CheatRecordV0& record) { return utf8_from_cp932(name_in_field(record.name)); }
NameText name_text(const CheatRecordV1& record) { return utf8_from_cp932(name_in_field(record.name)); }

NameSetting set_name(CheatRecordV0& record, std::string_view utf8, LongName long_name) {
  return set_name_field(record.name, utf8, long_name);
}
NameSetting set_name(CheatRecordV1& record, std::string_view utf8, LongName long_name) {
  return set_name_field(record.name, utf8, long_name);
}

}  // namespace v1
}  // namespace chtconv
