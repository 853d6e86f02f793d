#include "Underpinnings/ObjectFramework/SimpleAccessors.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

class SimpleAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    world.InstallClassTables(900);
  }

  static Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  ObjectWorldFixture world;
};

// The simple accessors agree with the full ones on ordinary RAM objects.
TEST_F(SimpleAccessorsTest, TheExtraDataLiesPastTheFixedPartAndTheListHeader) {
  struct Case {
    const char* name;
    ClassNumber classNumber;
    uint32_t fixedWords;
    uint32_t headerFlags;
    uint32_t extraOffset;
  } cases[] = {
      {"no fixed part", ClassNumber(801), 0, 0, 0},
      {"three fixed words", ClassNumber(802), 3, 0, 12},
      {"three fixed words and a list", ClassNumber(803), 3, BlockHeaderBits::extraIsListMask, 16},
      {"no fixed part and a list", ClassNumber(804), 0, BlockHeaderBits::extraIsListMask, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.DefineClass(c.classNumber, c.fixedWords);
    RAMReference object = world.NewObject(c.classNumber, 40, c.headerFlags);
    Address extra = FieldsOf(object) + c.extraOffset;
    bool listed = c.headerFlags != 0;
    EXPECT_EQ(SimplePeekExtra(object), extra);
    EXPECT_EQ(SimplePeekExtra(object), Object_PeekExtra(object));
    EXPECT_EQ(SimplePeekExtraList(object), listed ? extra : kNilAddress);
    EXPECT_EQ(SimplePeekExtraList(object), Object_PeekExtraList(object));
  }
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(SimpleAccessorsTest, DirectReadsOfTheFieldsAreCountedAsReadBrackets) {
  world.DefineClass(ClassNumber(801), 2);
  RAMReference object = world.NewObject(ClassNumber(801), 8);
  EXPECT_EQ(SimpleBeginReadFields(object), FieldsOf(object));
  EXPECT_EQ(gBracketState.readBrackets, kSimulatorBuild ? 1u : 0u);
  SimpleEndReadFields(object);
  EXPECT_EQ(gBracketState.readBrackets, 0u);
  SimpleEndReadFields(object);
  EXPECT_EQ(DebugLogContains("trying to unlock memory for read when nothing is locked for read"), kSimulatorBuild);
}

// Only the simulator build checks; the device build takes the caller's word.
TEST_F(SimpleAccessorsTest, TheSimulatorReportsWhatIsNoOrdinaryObject) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "the device build does not check";
  world.DefineClass(ClassNumber(801), 2);
  RAMReference ordinary = world.NewObject(ClassNumber(801), 8);
  struct Case {
    const char* name;
    RAMReference object;
  } cases[] = {
      {"nil", nilObject},
      {"an indexical", world.NewIndexical(ordinary)},
      {"a slow ROM locator", world.NewLocator(Locator::hitchesMask | (7u << Locator::kindPos) | 801, 0x40)},
      {"no reference", RAMReference(0x01000101)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    DebuggerOutputCapture quiet;  // reports are echoed to the debugger
    EXPECT_EQ(SimplePeekExtra(c.object), kNilAddress);
    EXPECT_EQ(SimplePeekExtraList(c.object), kNilAddress);
    EXPECT_EQ(SimpleBeginReadFields(c.object), kNilAddress);
    EXPECT_EQ(DebugLogLines().size(), 3u);
    EXPECT_TRUE(DebugLogContains("object != 0 && !AsLocator(object)->ReadHitch()"));
  }
  EXPECT_EQ(gBracketState.readBrackets, 0u);

  ClearDebugLog();
  Object_SetAbbreviatedClassList(nilObject);
  DebuggerOutputCapture quiet;  // reports are echoed to the debugger
  EXPECT_EQ(SimplePeekExtra(ordinary), kNilAddress);
  EXPECT_EQ(SimplePeekExtraList(ordinary), kNilAddress);
  EXPECT_TRUE(DebugLogContains("abbreviatedClassList != nil"));
  EXPECT_FALSE(DebugLogContains("ReadHitch"));
}

}  // namespace
