// A text given in UTF-8, written out in code page 932 in slices encoded on
// the stack: a text is also written when memory has run out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "formats/cp932.h"

// Calls write with each slice's bytes, in order.
template <typename Write>
void write_in_cp932_slices(std::string_view utf8, const Write& write) {
  char encoded[256];
  while (!utf8.empty()) {
    std::size_t slice = std::min(utf8.size(), sizeof encoded);
    // Never cut a character: back up to the start of one.
    while (slice < utf8.size() && slice > 1 && (static_cast<unsigned char>(utf8[slice]) & 0xc0) == 0x80)
      --slice;
    char* end = chtconv::write_cp932(encoded, utf8.substr(0, slice));
    write(std::string_view(encoded, static_cast<std::size_t>(end - encoded)));
    utf8.remove_prefix(slice);
  }
}
