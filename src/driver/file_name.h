// Stem and extension of an input name.  Only the last component (after the
// directory part) is looked at: the extension runs from its first '.' to the end,
// and the stem is everything before that '.', directory part included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Number of bytes before the extension: the whole name when the last
// component holds no '.'.
std::size_t stem_length(std::string_view name);

// True when the last component begins with '.', as "." and ".." do: such a
// name has no stem of its own.
bool last_component_begins_with_dot(std::string_view name);

// Upper-cases the ASCII letters from byte `from` to the end, in place; no
// other byte changes, whatever the system's language settings.
void upper_case_ascii_from(std::string& name, std::size_t from);
