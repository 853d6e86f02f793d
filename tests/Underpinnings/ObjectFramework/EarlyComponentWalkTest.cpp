#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/RequiredComponents.h"

namespace {

using Visit = std::tuple<int, int, uint32_t>;  // format, kind, component

struct Walk {
  std::vector<Visit> seen;
  uint32_t stopAt = 0;  // a component that ends the walk
  bool addOne = false;
};

uint32_t Record(WordFormat format, DynamicInterchangeKind kind, uint32_t* component, void* parameters) {
  auto* walk = static_cast<Walk*>(parameters);
  walk->seen.emplace_back(format, kind, *component);
  if (walk->addOne) *component += 1;
  return *component == walk->stopAt ? 7 : 0;
}

// A block laid out by hand: three fixed words, then (after a 4-byte list
// header) an extra part with three runs.
//   fixed: +0 class number 0x123, +4 reference 0x00200004, +8 integer 55
//   extra (from +16): two 8-byte elements with a class number in bits
//   12-31 of their second word (the second 0, with its low bits set); two
//   halfword class numbers at +16+16 (the first 0); one 20-bit operation
//   number at +16+20 under a tag in bits 20-31.
class EarlyComponentWalkTest : public ::testing::Test {
 protected:
  EarlyComponentWalkTest() {
    RAMReference object = world.World().NewObject(ClassNumber(1), 64);
    block = Locator::Of(object).BlockPointer();
    const uint8_t bytes[] = {
        0x00, 0x00, 0x01, 0x23,  0x00, 0x20, 0x00, 0x04,  0x00, 0x00, 0x00, 0x37,  0xAA, 0xAA, 0xAA, 0xAA,
        0x11, 0x11, 0x11, 0x11,  0x00, 0x45, 0x6A, 0xBC,  0x22, 0x22, 0x22, 0x22,  0x00, 0x00, 0x0F, 0xFF,
        0x00, 0x00, 0x0D, 0xEF,  0xF0, 0x00, 0x09, 0x99,
    };
    for (uint32_t i = 0; i < sizeof bytes; ++i) Board::Store8(block + i, bytes[i]);
    fixed.numWords = 3;
    fixed.wordFormats[0] = classNumberWord;
    fixed.wordFormats[1] = strongObjectWord;
    fixed.wordFormats[2] = integerWord;
    extra.extraOffset = 16;
    extra.numRuns = 3;
    extra.runs[0] = {2, 4, 8, classNumber20Bits};
    extra.runs[1] = {2, 16, 2, classNumber16Bits};
    extra.runs[2] = {1, 20, 4, objectOperationNumber20Bits};
  }
  uint32_t Run(Walk& walk, bool modify, std::vector<uint8_t> ignore = {1, 0, 0, 0, 0, 0}) {
    return EarlyEachComponentInBlock(fixed, extra, block, 64, modify, ignore.data(), &Record, &walk);
  }
  std::vector<uint8_t> Bytes(uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(block + i));
    return bytes;
  }

  // No check of the tables' invariants may have failed on the way.
  void TearDown() override { EXPECT_EQ(quiet.Output(), ""); }

  DebuggerOutputCapture quiet;
  ClassWorldFixture world;
  Address block;
  ObjectFixedFormat fixed;
  ObjectExtraFormat extra;
};

TEST_F(EarlyComponentWalkTest, VisitsEveryNonZeroComponentInTheBitsOfItsFormat) {
  Walk walk;
  EXPECT_EQ(Run(walk, false), 0u);
  // The zero components are skipped.
  const std::vector<Visit> expected = {
      {classNumberWord, dkClass, 0x123},
      {strongObjectWord, dkLocator, 0x00200004},
      {classNumber20Bits, dkClass, 0x456},
      {classNumber16Bits, dkClass, 0x0DEF},
      {objectOperationNumber20Bits, dkOperation, 0x00999},
  };
  EXPECT_EQ(walk.seen, expected);
}

TEST_F(EarlyComponentWalkTest, IgnoredKindsAreSkippedAndAResultEndsTheWalk) {
  Walk classesOnly;
  Run(classesOnly, false, {1, 1, 0, 1, 1, 1});
  EXPECT_EQ(classesOnly.seen.size(), 3u);
  for (const Visit& v : classesOnly.seen) EXPECT_EQ(std::get<1>(v), dkClass);

  Walk stopping;
  stopping.stopAt = 0x456;
  EXPECT_EQ(Run(stopping, false), 7u);
  EXPECT_EQ(stopping.seen.size(), 3u);
}

TEST_F(EarlyComponentWalkTest, WritesBackOnlyWithModifyAndKeepsTheBitsBesideTheComponent) {
  std::vector<uint8_t> before = Bytes(40);
  Walk readOnly;
  readOnly.addOne = true;
  Run(readOnly, false);
  EXPECT_EQ(Bytes(40), before);

  Walk changing;
  changing.addOne = true;
  Run(changing, true);
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x01, 0x24,  0x00, 0x20, 0x00, 0x05,  0x00, 0x00, 0x00, 0x37,  0xAA, 0xAA, 0xAA, 0xAA,
      0x11, 0x11, 0x11, 0x11,  0x00, 0x45, 0x7A, 0xBC,  0x22, 0x22, 0x22, 0x22,  0x00, 0x00, 0x0F, 0xFF,
      0x00, 0x00, 0x0D, 0xF0,  0xF0, 0x00, 0x09, 0x9A,
  };
  EXPECT_EQ(Bytes(40), expected);
}

// A damaged block's formats may describe words far past its 64 bytes: the
// block is reported and nothing of it is visited, whatever the count; a
// run that ends at the block's last byte is still walked. (Each case ends
// at once: before, the long ones walked for minutes.)
TEST_F(EarlyComponentWalkTest, FormatsThatReachPastTheBlockAreReportedAndNothingIsVisited) {
  struct Case {
    const char* name;
    int32_t fixedWords;
    ExtraFormatRun run;  // takes the place of the last run
    bool walked;
  };
  const Case cases[] = {
      {"a run ending at the block's end", 3, {12, 0, 4, objectOperationNumber20Bits}, true},
      {"a run one element longer", 3, {13, 0, 4, objectOperationNumber20Bits}, false},
      {"a halfword run one byte past", 3, {1, 47, 2, classNumber16Bits}, false},
      {"a count of 2^32 - 1", 3, {0xFFFFFFFF, 20, 4, objectOperationNumber20Bits}, false},
      {"a count of 2^32 - 1 with stride 0", 3, {0xFFFFFFFF, 20, 0, objectOperationNumber20Bits}, false},
      {"one element with stride 0", 3, {1, 20, 0, objectOperationNumber20Bits}, true},
      {"a run that begins past the block", 3, {1, 0xFFFF, 4, objectOperationNumber20Bits}, false},
      {"more fixed words than the block holds", 17, {1, 20, 4, objectOperationNumber20Bits}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixed.numWords = c.fixedWords;
    for (int32_t i = 3; i < c.fixedWords; ++i) fixed.wordFormats[i] = integerWord;
    extra.runs[2] = c.run;
    Walk walk;
    DebuggerOutputCapture reports;
    const uint32_t result = Run(walk, false);
    if (c.walked) {
      EXPECT_EQ(reports.Output(), "");
      EXPECT_FALSE(walk.seen.empty());
    } else {
      EXPECT_EQ(result, 0u);
      EXPECT_TRUE(walk.seen.empty());
      // The report is the simulator's; the device build only refuses.
      if constexpr (kSimulatorBuild)
        EXPECT_NE(reports.Output().find("components described past the end of the block"), std::string::npos);
      else
        EXPECT_EQ(reports.Output(), "");
    }
  }
}

TEST(TreatComponentsAsHardTest, HoldsForTheClassRecordsPackagesShadowTablesAndClustersOnly) {
  const uint32_t hard[] = {1303, 1304, 1305, 1306, 1307, 1331, 1348, 1351};
  const uint32_t soft[] = {0, 1, 1302, 1308, 1309, 1330, 1332, 1347, 1349, 1350, 1352, 0xFFFFF};
  for (uint32_t c : hard) EXPECT_TRUE(TreatComponentsAsHard(ClassNumber(c))) << c;
  for (uint32_t c : soft) EXPECT_FALSE(TreatComponentsAsHard(ClassNumber(c))) << c;
}

}  // namespace
