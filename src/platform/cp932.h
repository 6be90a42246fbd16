// The program's own texts in code page 932 (Shift-JIS), the encoding of
// its console output.  The texts are kept in UTF-8; this turns them into
// CP932 with a table of the characters they use, so no conversion library
// is needed.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the CP932 form of utf8 at out, which must have room for as many
// bytes as utf8 has (no character grows), and returns the end.  A character
// the table does not hold is written as '?'.
char* write_cp932(char* out, std::string_view utf8);
