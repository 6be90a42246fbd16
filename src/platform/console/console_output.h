// The system's standard output and standard error, beneath the console.
#pragma once

#include <string_view>

enum class OutputForm {
  // Anything that is not a person's terminal, or a terminal that takes the
  // code page 932 bytes as they are: the texts go out in code page 932.
  kBytes,
  // A terminal whose character set is UTF-8, or a Windows console: the
  // texts go out in UTF-8, names as they are.
  kUtf8Terminal,
};

// Readies standard output for the run and tells which form its texts take.
OutputForm prepare_standard_output();

void write_standard_output(std::string_view bytes);
void flush_standard_output();

// The same for standard error, whose own terminal decides its form.
OutputForm prepare_standard_error();

// Unbuffered: what is written is out when the call returns.
void write_standard_error(std::string_view bytes);
