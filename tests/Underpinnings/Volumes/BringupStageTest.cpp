/*
 * Checks the bring-up stage of the system and of a single volume. The system's stage is one byte
 * in the simulated globals, and each predicate compares it with a threshold of its own. A volume's
 * stage shares the flags word of its heap. The system stage and the debug log outlive a test, so
 * the fixture resets both before each one.
 */
#include "Underpinnings/Volumes/BringupStage.h"

#include <gtest/gtest.h>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using Stage = SystemBringupStage;

class BringupStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    // Going to kInitial is allowed from any stage, so this reset leaves the log just cleared
    // empty.
    BringupStage::SetSystemStage(Stage::kInitial);
  }
};

TEST_F(BringupStageTest, TheStageLivesInTheSystemGlobals) {
  BringupStage::SetSystemStage(Stage::kMemoryManagerReady);
  EXPECT_EQ(Board::Load8(Board::kBringupStageAddress), 1);
  EXPECT_EQ(BringupStage::SystemStage(), Stage::kMemoryManagerReady);
}

TEST_F(BringupStageTest, PredicatesAnswerAtOrPastTheirStage) {
  // The rows must stay in rising order of stage: a step back would be reported and break the check
  // for an empty log after the loop.
  struct Case {
    Stage stage;
    bool limited, integrated, dispatcher, shadowing, userActor, packages, full;
  } cases[] = {
      {Stage::kComponentRangesAssigned, false, false, false, false, false, false, false},
      {Stage::kLimitedSystemDispatch, true, false, false, false, false, false, false},
      {Stage::kVolumesIntegrated, true, true, false, false, false, false, false},  // 7 skipped
      {Stage::kDispatcherOn, true, true, true, false, false, false, false},
      {Stage::kLocatorsCompacted, true, true, true, true, false, false, false},
      {Stage::kUserActorReady, true, true, true, true, true, false, false},
      {Stage::kPackagesReinitialized, true, true, true, true, true, true, false},
      {Stage::kFull, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.stage));
    BringupStage::SetSystemStage(c.stage);
    EXPECT_EQ(BringupStage::LimitedDispatchingOn(), c.limited);
    EXPECT_EQ(BringupStage::VolumesIntegrated(), c.integrated);
    EXPECT_EQ(BringupStage::DispatcherOn(), c.dispatcher);
    EXPECT_EQ(BringupStage::ShadowingOn(), c.shadowing);
    EXPECT_EQ(BringupStage::UserActorReady(), c.userActor);
    EXPECT_EQ(BringupStage::PackagesReinitialized(), c.packages);
    EXPECT_EQ(BringupStage::FullyUp(), c.full);
  }
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(BringupStageTest, GoingBackIsReportedButStoredAndANewBootStartsAgain) {
  BringupStage::SetSystemStage(Stage::kDispatcherOn);
  DebuggerOutputCapture quiet;  // reports are echoed to the debugger
  BringupStage::SetSystemStage(Stage::kLimitedSystemDispatch);
  // The report is expected in a simulator build and expected to be absent in any other; the lower
  // stage is stored either way.
  EXPECT_EQ(DebugLogContains("assertion failed: BringupStage::stage < stage || stage == kInitial"), kSimulatorBuild);
  EXPECT_EQ(BringupStage::SystemStage(), Stage::kLimitedSystemDispatch);
  ClearDebugLog();
  BringupStage::SetSystemStage(Stage::kInitial);
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(BringupStageTest, TheVolumeStageChangesOnlyBitsFourAndFive) {
  Heap heap(Board::kMainRAM.base + 0x100);
  // Bits four and five start clear and all the others set, so a stray change to any bit would
  // show. kReady sets bit four (CF to DF); kHeapIntegrated then sets bit five and clears bit four
  // (DF to EF), which shows that the old stage is replaced and not merged with the new one.
  heap.SetFlags(0xFFFFFFCF);
  BringupStage::SetVolumeStage(heap, VolumeBringupStage::kReady);
  EXPECT_EQ(heap.Flags(), 0xFFFFFFDFu);
  EXPECT_EQ(BringupStage::VolumeStage(heap), VolumeBringupStage::kReady);
  BringupStage::SetVolumeStage(heap, VolumeBringupStage::kHeapIntegrated);
  EXPECT_EQ(heap.Flags(), 0xFFFFFFEFu);
  EXPECT_EQ(Board::Load8(heap.GetAddress() + 7), 0xEF);  // the flags word at +4, big-endian
}

}  // namespace
