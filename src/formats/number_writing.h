// Numbers in the text forms as "%d", "%ld" and "%0Nx" write them, without
// going through printf for every field.
#pragma once

#include <cstdint>
#include <string>

void append_decimal(std::string& out, std::int64_t value);

// Lower-case hexadecimal with at least min_digits digits, zeros in front.
void append_hexadecimal(std::string& out, std::uint32_t value, int min_digits);
