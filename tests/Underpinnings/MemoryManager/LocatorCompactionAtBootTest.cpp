#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

constexpr Address kImage = Board::kMainRAM.base + 0x2000;

// A header whose heap information has `count` words, the compaction
// record's state byte (offset 16 of the record at word 10) set when the
// record reaches it.
Address WriteCompactionState(uint8_t state, uint32_t count = VolumeHeapInfo::kCurrentCount) {
  std::vector<uint32_t> fields(count, 0);
  uint32_t stateWord = VolumeHeapInfo::locatorCompactionInfoWord + 4;
  if (count >= stateWord) fields[stateWord - 1] = uint32_t(state) << 24 | 0x00ABCDEF;
  TestVolumeAttribute info{vaHeapInfo, {count}};
  info.words.insert(info.words.end(), fields.begin(), fields.end());
  WriteTestVolumeHeader(kImage, {TestVersion(372, 372), info});
  return kImage;
}

class LocatorCompactionAtBootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    ClearDebugLog();
  }
  void TearDown() override { Board::RestartBoard(); }
};

TEST_F(LocatorCompactionAtBootTest, OnlyARunCutOffWhileRenumberingIsLeftToTheLateRecovery) {
  struct Row {
    uint8_t state;
    bool late;
  };
  // None; 1, 2, 3A, 3B, 3C; 4A, 4C, 5, 4B (the early recovery's); beyond.
  const Row rows[] = {{0, false}, {1, true},  {2, true},   {3, true},  {4, true},   {5, true},
                      {6, false}, {7, false}, {8, false}, {9, false}, {10, false}, {255, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.state));
    SimpleVolumeProxy volume(WriteCompactionState(row.state), true);
    EXPECT_EQ(LocatorCompactionStateOfVolume(volume), row.state);
    EXPECT_EQ(LocatorCompactionLateRecoveryNeeded(volume), row.late);
  }
}

TEST_F(LocatorCompactionAtBootTest, AVolumeWithoutACompactionRecordHasNothingToResume) {
  // The heap information stops before the state's word.
  SimpleVolumeProxy shortInfo(WriteCompactionState(2, VolumeHeapInfo::locatorCompactionInfoWord + 3), true);
  EXPECT_EQ(LocatorCompactionStateOfVolume(shortInfo), 0);
  EXPECT_FALSE(LocatorCompactionLateRecoveryNeeded(shortInfo));
  // No heap information at all.
  WriteTestVolumeHeader(kImage, {TestVersion(372, 372)});
  EXPECT_FALSE(LocatorCompactionLateRecoveryNeeded(SimpleVolumeProxy(kImage, true)));
  // No proxies: nothing to read.
  LocatorCompactionLateResetRecovery(nullptr);
}

TEST_F(LocatorCompactionAtBootTest, CompactingLocatorsAtBootLeavesThemAndChecksItRunsBeforeTheUserActor) {
  DebuggerOutputCapture quiet;
  BringupStage::SetSystemStage(SystemBringupStage::kShadowingOn);
  CompactLocators();
  EXPECT_TRUE(DebugLogLines().empty());
  BringupStage::SetSystemStage(SystemBringupStage::kUserActorReady);
  CompactLocators();
  EXPECT_EQ(DebugLogContains("!BringupStage::UserActorReady()"), kSimulatorBuild);
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
}

TEST(LocatorCompactionLateRecoveryTest, ARunCutOffWhileRenumberingFailsTheBootAndEveryOtherStateLetsItGoOn) {
  ClusterWorld world;
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  IntegrationVolumeRecord records[1] = {{.volumeBase = world.region, .heap = world.heap}};
  IntegrationVolumeProxy* head = CreateIntegrationProxies(1, records);
  ASSERT_NE(head, nullptr);
  Address stateByte = SimpleVolumeProxy(world.region, true).GetAttribute(vaHeapInfo) +
                      4 * (VolumeHeapInfo::locatorCompactionInfoWord + 4);
  DebuggerOutputCapture quiet;
  for (uint8_t state : {0, 1, 3, 5, 6, 7, 8, 9, 200}) {
    SCOPED_TRACE(int(state));
    Board::Store8(stateByte, state);
    bool late = state >= 1 && state <= 5;
    if (late) {
      EXPECT_THROW(LocatorCompactionLateResetRecovery(head), BootFailure);
    } else {
      EXPECT_NO_THROW(LocatorCompactionLateResetRecovery(head));
    }
  }
  DestroyIntegrationProxies(head);
}

}  // namespace
