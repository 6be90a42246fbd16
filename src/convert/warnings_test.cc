// The warnings of an import, on the warnings' stream: each finding kept
// with its line, then how many were left out; without the memory to say
// them, nothing, and print_warnings says so, so that a batch runs the
// import again alone.
#include "convert/warnings.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "refused_allocations.h"
#include "test_support.h"

namespace {

// The warnings' stream held until the end of the scope.
class WarningsCapture {
 public:
  WarningsCapture() { hold_warnings(&bytes_); }
  ~WarningsCapture() { hold_warnings(nullptr); }
  WarningsCapture(const WarningsCapture&) = delete;
  WarningsCapture& operator=(const WarningsCapture&) = delete;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A name longer than a string holds without memory of its own.
constexpr const char* kSource = "a list of cheats with a long name.txt";

TEST(PrintWarnings, SaysEachFindingWithItsLine) {
  Findings findings;
  findings.add(chtconv::Finding{chtconv::FindingKind::kNoNumber, 3});
  WarningsCapture warnings;
  EXPECT_TRUE(print_warnings(kSource, findings));
  EXPECT_EQ(warnings.bytes(), std::string(kSource) + ":3: " + cp932("数値がありません。0 として読みました。") + "\n");
}

// Every kind a reader finds has a sentence of its own.
TEST(PrintWarnings, EveryKindHasItsOwnText) {
  std::vector<std::string> texts;
  for (int kind = 0; kind <= static_cast<int>(chtconv::FindingKind::kAddressInHexadecimal); ++kind) {
    Findings findings;
    findings.add(chtconv::Finding{static_cast<chtconv::FindingKind>(kind), 1});
    WarningsCapture warnings;
    EXPECT_TRUE(print_warnings("s", findings));
    std::string text = warnings.bytes().substr(std::string("s:1: ").size());
    EXPECT_GT(text.size(), 1U) << "kind " << kind;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << "kind " << kind;
    texts.push_back(text);
  }
}

TEST(PrintWarnings, WithoutMemorySaysSo) {
  Findings findings;
  findings.add(chtconv::Finding{chtconv::FindingKind::kNoNumber, 3});
  WarningsCapture warnings;
  bool said = true;
  {
    RefusedAllocations refused;
    said = print_warnings(kSource, findings);
  }
  EXPECT_FALSE(said);
}

}  // namespace
