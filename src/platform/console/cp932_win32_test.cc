/*
 * Checks the program's own code page 932 encoder against Windows' conversion, one UTF-16 unit at a
 * time.
 */
#include "formats/cp932.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/console/win32_text.h"

namespace {

TEST(Cp932OfWindows, EveryCharacterOfTheBasicPlaneConvertsAsTheSystemConvertsIt) {
  int differences = 0;
  for (unsigned code = 1; code < 0x10000; ++code) {
    // Half of a surrogate pair is no character by itself.
    if (code >= 0xd800 && code <= 0xdfff)
      continue;
    std::wstring wide(1, static_cast<wchar_t>(code));
    std::string utf8 = utf8_from_wide(wide);
    // The UTF-8 length is room enough: é takes two bytes there and becomes one '?'.
    std::string ours(utf8.size(), '\0');
    ours.resize(static_cast<std::size_t>(chtconv::write_cp932(ours.data(), utf8) - ours.data()));
    std::string system = cp932_from_wide(wide);
    if (ours != system && ++differences <= 20)
      ADD_FAILURE() << "U+" << std::hex << code;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
