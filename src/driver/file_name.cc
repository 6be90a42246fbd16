#include "driver/file_name.h"

#include "platform/files/path.h"

SplitName split_name(std::string_view name) {
  std::size_t start = directory_length(name);
  std::size_t dot = name.find('.', start);
  SplitName split;
  split.stem = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
  split.extension = std::string(name.substr(split.stem.size()));
  for (char& c : split.extension) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
  }
  split.no_stem = dot == start && start < name.size();
  return split;
}
