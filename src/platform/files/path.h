// Splitting a path into its directory part and the name of its last
// component, by the separators of the system the program runs on.
#pragma once

#include <cstddef>
#include <string_view>

// Length of the directory part: everything up to and including the last
// separator (and, where the system has them, a drive prefix); 0 when the
// path is a bare name.
std::size_t directory_length(std::string_view path);
