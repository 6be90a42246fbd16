// A conversion's plan against what the conversion does: every name it
// opens is among the plan's reads, every name it creates among its writes,
// for each kind and version, on a file system in memory.

#include "driver/conversion_plan.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/dispatch_file.h"
#include "memory_file_system.h"
#include "test_support.h"

namespace {

using Files = MemoryFileSystem::Files;

std::string ver0_cheat_file() {
  return header_bytes(0, 1) + std::string("Lives") + std::string(11, '\0') + std::string("\x00\x08\x00\x00", 4) +
         std::string("\x09\x00\x01\x00", 4);
}

struct PlanCase {
  const char* name;
  Files before;
  Conversion kind;
  const char* shown;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

bool within(const std::set<std::string>& touched, const std::vector<std::string>& planned) {
  return std::all_of(touched.begin(), touched.end(), [&](const std::string& name) {
    return std::find(planned.begin(), planned.end(), name) != planned.end();
  });
}

TEST_P(PlanTest, HoldsEveryNameTheConversionTouches) {
  const PlanCase& c = GetParam();
  ConversionPlan plan = plan_conversion(c.name);
  EXPECT_EQ(plan.kind, c.kind);
  MemoryFileSystem files(c.before);
  RenderedEvents console;
  run_conversion(files, console, plan);
  ASSERT_FALSE(files.created().empty()) << "the case writes nothing";
  EXPECT_TRUE(within(files.opened(), plan.reads)) << console.bytes();
  EXPECT_TRUE(within(files.created(), plan.writes)) << console.bytes();
  EXPECT_NE(console.bytes().find(c.shown), std::string::npos) << console.bytes();
}

const std::string kList = crlf("0800-1-09-Lives\n");
const std::string kWork = crlf("#VER1\n#cht=g.CHT\nLives\n2048\n0x09\n010\n");

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlanTest,
    ::testing::Values(PlanCase{"d.x/v0.cHt", {{"d.x/v0.cHt", ver0_cheat_file()}}, Conversion::kExport, "d.x/v0.CHT"},
                      PlanCase{"v1.cht", {{"v1.cht", example_cheat_file()}}, Conversion::kExport, "v1.CHT"},
                      PlanCase{"g.cht.bak", {{"g.cht.bak", example_cheat_file()}}, Conversion::kExport, "g.CHT.BAK"},
                      PlanCase{"g.Txt", {{"g.Txt", kList}, {"g.cht", "old"}}, Conversion::kTextImport, "g.TXT"},
                      PlanCase{"g.wrk", {{"g.wrk", kWork}, {"g.cht", "old"}}, Conversion::kWorkImport, "g.WRK"},
                      PlanCase{"G.WRKX", {{"G.WRKX", kWork}}, Conversion::kWorkImport, "G.WRKX -> G.cht"}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Plan, NameNoConversionTakesHasNone) {
  ConversionPlan plan = plan_conversion("notes.doc");
  EXPECT_EQ(plan.kind, Conversion::kNone);
  EXPECT_TRUE(plan.reads.empty());
  EXPECT_TRUE(plan.writes.empty());
}

}  // namespace
