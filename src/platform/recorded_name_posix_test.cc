#include "platform/recorded_name.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordedName, IsTheNamesOwnBytes) {
  // A name in Shift-JIS bytes, and one in UTF-8: both exactly as they are.
  for (const char* name : {"\x83Q\x81[\x83\x80.CHT", "\xe3\x82\xb2.CHT", "plain.CHT"})
    EXPECT_EQ(recorded_name(name), name);
}

}  // namespace
