// Names as the wide file API takes them whatever their length.  Windows
// build only.
#pragma once

#include <string>
#include <string_view>

// The whole, normalised path of a name in UTF-8 ('/' as '\', "." and ".."
// resolved), and, when it is too long for the classic limit of 260
// characters, in its "\\?\" form (UNC paths as "\\?\UNC\server\share\..."),
// which the file API takes up to 32,767 characters.  A name already in a
// "\\?\" or "\\.\" form is kept as it is.
std::wstring system_path(std::string_view name);
