#include "platform/files/recorded_name.h"

#include "formats/cp932.h"
#include "formats/utf8.h"

std::string recorded_name(std::string_view name) {
  // A name that is not UTF-8 is taken to be in the console's own bytes
  // already (Shift-JIS, say).
  if (!chtconv::is_well_formed_utf8(name))
    return std::string(name);
  std::string recorded(name.size(), '\0');
  recorded.resize(static_cast<std::size_t>(chtconv::write_cp932(recorded.data(), name) - recorded.data()));
  return recorded;
}
