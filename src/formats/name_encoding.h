// The character set of a name as a person wrote it.  The game reads its
// names as CP932 (Shift-JIS) and the converter passes them byte for byte,
// so a name saved by an editor that writes UTF-8 shows garbled in the game.
// The bytes of kana and kanji in UTF-8 are often valid CP932 as well (あい is
// two kanji and a half-width katakana there), so a name is taken for UTF-8
// where it cannot be CP932, or where it is valid in both and its every
// character beyond ASCII is one that UTF-8 writes a Japanese name with.
#pragma once

#include <string_view>

namespace chtconv {

// Whether the bytes are CP932 text: ASCII, half-width katakana (A1 to DF)
// and pairs of a lead byte of a row the code page fills, the user-defined
// rows F0 to F9 included (81 to 84, 87 to 9F, E0 to EA, ED, EE, F0 to FC),
// and a trail byte (40 to 7E, 80 to FC).  The bytes 80, A0 and FD to FF
// alone, which Windows maps to no character of text, are not.
bool is_cp932_text(std::string_view bytes);

// Whether the bytes are a name written in UTF-8: well-formed UTF-8 that is
// not CP932 text, or valid in both and made, beyond ASCII, of kana, CJK
// ideographs, punctuation and symbols, full-width forms (each three bytes in
// UTF-8) and characters beyond U+FFFF (four).  Half-width katakana in pairs
// that UTF-8 would read as two-byte characters (ﾃｩ, é) stay CP932.
bool is_utf8_name(std::string_view bytes);

}  // namespace chtconv
