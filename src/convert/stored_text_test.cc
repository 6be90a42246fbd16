#include "convert/stored_text.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_system.h"
#include "test_support.h"

namespace {

TEST(StoredText, EveryLineFeedIsStoredAsCrLf) {
  ScratchDirectory scratch;
  ReplacingFile file;
  ASSERT_TRUE(file.create(system_file_system(), scratch / "out"));
  store_text(file, "a\n\nb\rc\n");
  store_text(file, "tail");
  // More than the writer takes at once, line feeds only.
  store_text(file, std::string(3 * ReplacingFile::writable_limit(), '\n'));
  ASSERT_TRUE(file.commit());
  std::string many;
  for (std::size_t i = 0; i < 3 * ReplacingFile::writable_limit(); ++i)
    many += "\r\n";
  const std::string head = "a\r\n\r\nb\rc\r\ntail";
  std::string stored = read_file(scratch / "out");
  EXPECT_EQ(stored.substr(0, head.size()), head);
  // Compared whole, but not printed whole.
  EXPECT_EQ(stored.size(), head.size() + many.size());
  EXPECT_TRUE(stored == head + many);
}

}  // namespace
