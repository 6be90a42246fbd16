// Code page 932 (Shift-JIS), the encoding of the console output: the
// program's own texts, which are kept in UTF-8, and the names in them and
// in the work file, converted as Windows converts them (no best fit), with
// the table of the code page, so that no conversion library is needed.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the CP932 form of utf8 at out, which must have room for as many
// bytes as utf8 has (no character grows), and returns the end.  A character
// the code page lacks (é, every character beyond the basic plane) is
// written as one '?', and so is each byte that is not UTF-8.
char* write_cp932(char* out, std::string_view utf8);
