// The C interface when memory runs out: at every allocation in turn, each
// whole-file call says so by its status and gives nothing, or succeeds.
#include <gtest/gtest.h>

#include <string>

#include <chtconv/chtconv.h>

#include "refused_allocations.h"
#include "test_support.h"

namespace {

// Calls `call` with the nth allocation refused, for n = 1, 2, ... until a
// call refuses none; each must give CHTCONV_OUT_OF_MEMORY when one was
// refused, CHTCONV_OK when none was.  Returns how many were refused.
template <typename Call>
int refused_in_turn(Call call) {
  for (long n = 1;; ++n) {
    refuse_allocation_at(n);
    int status = call();
    bool refused = allocation_was_refused();
    refuse_allocation_at(0);
    if (!refused) {
      EXPECT_EQ(status, CHTCONV_OK);
      return static_cast<int>(n - 1);
    }
    EXPECT_EQ(status, CHTCONV_OUT_OF_MEMORY) << "allocation " << n;
  }
}

std::string game_file(const char* name) { return read_file(std::string(CHTCONV_FIXTURES) + "/../../examples/" + name); }

const unsigned char* as_bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

TEST(CApiMemory, EachWholeFileCallSaysMemoryRanOut) {
  std::string cht = game_file("game.cht");
  std::string wrk = game_file("game__1.wrk");
  chtconv_cheat_file file{};
  ASSERT_EQ(chtconv_decode_cheat_file(as_bytes(cht), cht.size(), &file), CHTCONV_OK);
  EXPECT_GT(refused_in_turn([&] {
              chtconv_cheat_file decoded{};
              int status = chtconv_decode_cheat_file(as_bytes(cht), cht.size(), &decoded);
              chtconv_free(decoded.records_v1);
              return status;
            }),
            0);
  EXPECT_GT(refused_in_turn([&] {
              char* text = nullptr;
              std::size_t size = 0;
              int status = chtconv_render_work_file(&file, "game.CHT", 8, CHTCONV_LINE_END_CRLF, &text, &size);
              chtconv_free(text);
              return status;
            }),
            0);
  EXPECT_GT(refused_in_turn([&] {
              chtconv_text_read read{};
              int status = chtconv_read_work_file(as_bytes(wrk), wrk.size(), &read);
              chtconv_free(read.records);
              chtconv_free(read.findings);
              return status;
            }),
            0);
  chtconv_free(file.records_v1);
}

}  // namespace
