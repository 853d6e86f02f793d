// Copying an object near another in the internal store and committing,
// cut off at every store and followed by a real boot of the linked image:
// the copy engine's own lists go in a destructor, so a cut can land there
// with no other exception on its way; after each boot the original is
// whole and the heap is sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

class CopyNearPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  CopyNearPowerLossTest() {
    EnterFinishingBootRoutines();
    world.BindAgain();
  }

  RAMReference original, copy;
  const KeptAcrossBoots kept{{&original, &copy}};
};

TEST_F(CopyNearPowerLossTest, ACopyAndItsCommitCutAtAnyStoreLeaveTheOriginalWhole) {
  const char* const words = "a text to copy";
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    const RAMReference store = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    original = Object_CopyNear(NewTextFromLiteral(words), store);
    copy = nilObject;
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto copyAndCommit = [&] {
    copy = Object_CopyNear(original, VolumeRoster(mainRAMVolumeRoster).VolumeCluster());
    CommitAll();
  };
  prepare();
  Board::StartCountingStores();
  copyAndCommit();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_TRUE(IsTextIdentical(copy, original));

  SweepCutsWithBoots(total, prepare, copyAndCommit, [&] {
    ASSERT_TRUE(Object_HasObject(original.Value()));
    EXPECT_TRUE(IsTextIdentical(original, NewTextFromLiteral(words)));
  });
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
