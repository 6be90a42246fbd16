/*
 * Cuts after the last '/': "a/b" gives 2, "/b" 1, "b" 0.
 */
#include "platform/files/path.h"

std::size_t directory_length(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}
