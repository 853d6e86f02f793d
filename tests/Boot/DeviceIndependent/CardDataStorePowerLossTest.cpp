// Storing a card's items into its card data and committing, cut off at
// every store and followed by a real boot of the linked image: after each
// boot the card data of the card in the internal store is the old items'
// bytes or the new items', never a mix, and reads back into the items;
// the heap is whole. The items are texts, which answer the form-data
// operations as any form item does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardData.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "HighBootWorld.h"

namespace {

using Bytes = std::vector<uint8_t>;

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

class CardDataStorePowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  CardDataStorePowerLossTest() {
    EnterFinishingBootRoutines();
    EnterCardsRoutines();
    world.BindAgain();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
  }
  ~CardDataStorePowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }

  RAMReference card, items, fresh;
  const KeptAcrossBoots kept{{&card, &items, &fresh}};
};

TEST_F(CardDataStorePowerLossTest, AStoreAndItsCommitCutAtAnyStoreLeaveTheOldItemsOrTheNewOnes) {
  const char* const before[] = {"alpha", "", "gamma"};
  const char* const after[] = {"", "beta beta beta", "delta"};
  // A card holding the old items' data, its item list showing the new
  // items, all committed.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    const RAMReference store = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    NewViewableParameters parameters{0, {0, 0}};
    card = Object_NewNear(kCardClass, store, HostWord(&parameters));
    items = Object_NewNear(kObjectListClass, store, 0);
    fresh = Object_NewNear(kObjectListClass, store, 0);
    for (const char* text : before)
      list_support::Send(items, kAddLastOperation, Arguments(Object_CopyNear(NewTextFromLiteral(text), store).Value()));
    for (const char* text : after)
      list_support::Send(fresh, kAddLastOperation, Arguments(Object_CopyNear(NewTextFromLiteral(text), store).Value()));
    card_data::Store(card, items, false);
    for (uint32_t i = 1; i <= 3; ++i)
      list_support::Send(items, kReplaceAtOperation, Arguments(i, list_support::AtOf(fresh, i).Value()));
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto storeAndCommit = [&] {
    card_data::Store(card, items, false);
    CommitAll();
  };
  prepare();
  const Bytes old = card_data::Bytes(card);
  ASSERT_FALSE(old.empty());
  Board::StartCountingStores();
  storeAndCommit();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  const Bytes stored = card_data::Bytes(card);
  ASSERT_GT(total, 0u);
  ASSERT_NE(stored, old);

  uint32_t newer = 0, older = 0;
  SweepCutsWithBoots(total, prepare, storeAndCommit, [&] {
    const Bytes now = card_data::Bytes(card);
    ASSERT_TRUE(now == old || now == stored) << "the old items or the new ones, never a mix";
    (now == stored ? newer : older) += 1;
    // And it reads back into the items.
    card_data::Extract(card, items);
    const char* const* expected = now == stored ? after : before;
    for (uint32_t i = 1; i <= 3; ++i)
      EXPECT_TRUE(IsTextIdentical(list_support::AtOf(items, i), NewTextFromLiteral(expected[i - 1]))) << i;
  });
  EXPECT_GT(newer, 0u);
  EXPECT_GT(older, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
