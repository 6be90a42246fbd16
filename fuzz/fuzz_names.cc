// Name handling of the driver on any bytes: stem and extension, the
// upper-casing, target and output names, and pattern matching.

#include <string>
#include <string_view>

#include "convert/export_cheat_file.h"
#include "driver/file_name.h"
#include "fuzz_support.h"
#include "platform/files/directory_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A pattern and a name, separated by the first zero byte.
  std::size_t zero = bytes.find('\0');
  std::string pattern(bytes.substr(0, zero));
  std::string name(zero == std::string_view::npos ? bytes : bytes.substr(zero + 1));
  name = name.substr(0, name.find('\0'));

  SplitName split = split_name(name);
  std::size_t stem = split.stem.size();
  fuzz_check(split.stem == std::string_view(name).substr(0, stem), "the stem begins the name");
  std::size_t slash = name.rfind('/');
  std::size_t component = slash == std::string::npos ? 0 : slash + 1;
  fuzz_check(stem == name.size() || (name[stem] == '.' && stem >= component), "extension begins at a dot");
  fuzz_check(split.no_stem == (stem == component && stem < name.size()), "dot test");

  std::string upper = std::string(split.stem) + split.extension;
  fuzz_check(upper.size() == name.size(), "the extension keeps its length");
  for (std::size_t i = stem; i < name.size(); ++i) {
    char expected = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 0x20) : name[i];
    fuzz_check(upper[i] == expected, "only ASCII letters upper-cased");
  }
  std::string output = export_output_name(upper, 1, ExportTarget::kWorkFile);
  fuzz_check(output.size() == name.size() - std::min<std::size_t>(4, name.size()) + 7, "output name length");

  fuzz_check(pattern_matches("*", name), "a lone asterisk matches every name");
  if (name.find_first_of("*?") == std::string::npos) {
    fuzz_check(pattern_matches(name, name), "a plain name matches itself");
    fuzz_check(pattern_matches(name, upper), "matching ignores case");
  }
  (void)pattern_matches(pattern, name);
  return 0;
}
