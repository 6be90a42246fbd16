// The name field of a record: the name is the field's bytes up to the first
// zero byte, or the whole field when it holds none, never beyond.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace chtconv {
inline namespace v1 {

template <std::size_t kSize>
std::string_view name_in_field(const std::array<char, kSize>& field) {
  const void* zero = std::memchr(field.data(), '\0', kSize);
  std::size_t length =
      zero == nullptr ? kSize : static_cast<std::size_t>(static_cast<const char*>(zero) - field.data());
  return {field.data(), length};
}

// Zeroes the bytes of the field from its last byte backwards while they are
// line feeds, carriage returns or blanks; any other byte, zero included,
// stops the walk.  So only blanks that reach the end of the field go.
template <std::size_t kSize>
void trim_name_tail(std::array<char, kSize>& field) {
  for (std::size_t i = kSize; i > 0; --i) {
    char& c = field[i - 1];
    if (c != '\n' && c != '\r' && c != ' ')
      return;
    c = '\0';
  }
}

// The name without one final line feed, the way both text forms write it.
inline std::string_view without_final_line_feed(std::string_view name) {
  if (!name.empty() && name.back() == '\n')
    name.remove_suffix(1);
  return name;
}

}  // namespace v1
}  // namespace chtconv
