// The character set of a name as a person wrote it.  The game reads its
// names as CP932 (Shift-JIS) and the converter passes them byte for byte,
// so a name saved by an editor that writes UTF-8 shows garbled in the game.
// Only a name that cannot be CP932 is taken for UTF-8: a name that is valid
// CP932 is CP932.
#pragma once

#include <string_view>

namespace chtconv {

// Whether the bytes are CP932 text: ASCII, half-width katakana (A1 to DF)
// and pairs of a lead byte of a row the code page fills, the user-defined
// rows F0 to F9 included (81 to 84, 87 to 9F, E0 to EA, ED, EE, F0 to FC),
// and a trail byte (40 to 7E, 80 to FC).  The bytes 80, A0 and FD to FF
// alone, which Windows maps to no character of text, are not.
bool is_cp932_text(std::string_view bytes);

// Whether the bytes are not CP932 text but well-formed UTF-8.
bool is_utf8_not_cp932(std::string_view bytes);

}  // namespace chtconv
