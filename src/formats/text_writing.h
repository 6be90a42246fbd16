// Writing the pieces of the text forms straight into an output buffer:
// numbers as "%d", "%ld" and "%0Nx" write them, and text whose line feeds
// are stored as the given line end.  Each returns the end of what it wrote.
#pragma once

#include <cstdint>
#include <string_view>

// At most 11 bytes.
char* write_decimal(char* out, std::int32_t value);

// Lower-case hexadecimal with at least min_digits digits (at most 8), zeros
// in front; at most 8 bytes.
char* write_hexadecimal(char* out, std::uint32_t value, int min_digits);

char* write_bytes(char* out, std::string_view bytes);

// The bytes, every line feed among them written as line_end: at most twice
// as many bytes as the text when the line end has two.
char* write_text(char* out, std::string_view text, std::string_view line_end);
