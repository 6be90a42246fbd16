#include "driver/file_name.h"

#include "platform/files/path.h"

namespace {

std::size_t last_component_start(std::string_view name) { return directory_length(name); }

}  // namespace

std::size_t stem_length(std::string_view name) {
  std::size_t dot = name.find('.', last_component_start(name));
  return dot == std::string_view::npos ? name.size() : dot;
}

bool last_component_begins_with_dot(std::string_view name) {
  std::size_t start = last_component_start(name);
  return start < name.size() && name[start] == '.';
}

void upper_case_ascii_from(std::string& name, std::size_t from) {
  for (std::size_t i = from; i < name.size(); ++i) {
    if (name[i] >= 'a' && name[i] <= 'z')
      name[i] = static_cast<char>(name[i] - 0x20);
  }
}
