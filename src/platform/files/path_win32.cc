#include "platform/files/path.h"

std::size_t directory_length(std::string_view path) {
  std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos)
    return separator + 1;
  // A drive prefix alone, as in C:game.cht, is a directory part too.
  bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}
