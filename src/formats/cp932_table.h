// The double-byte characters of code page 932 as Windows converts them to
// it without a best fit: each character once, with the one code Windows
// writes for it where the code page has several (NEC's and IBM's
// extensions), in the order of the characters; and the other codes of
// those characters, which Windows reads but never writes, in the order of
// the codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chtconv {
inline namespace v1 {

struct Cp932Code {
  std::uint16_t unicode;
  std::uint16_t cp932;
};

extern const Cp932Code kCp932DoubleByteCodes[];
extern const std::size_t kCp932DoubleByteCodeCount;
extern const Cp932Code kCp932OtherCodes[];
extern const std::size_t kCp932OtherCodeCount;

}  // namespace v1
}  // namespace chtconv
