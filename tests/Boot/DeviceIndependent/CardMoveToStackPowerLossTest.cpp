// Moving a card of the internal store from one stack to another and
// committing, cut off at every store and followed by a real boot of the
// linked image: after each boot exactly one of the two stacks holds the
// card, the card's stack is that one, and the heap is whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SystemNumbers.h"

#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Input/TouchCalibration.h"
#include "Input/Fingerprint.h"
#include "Input/TouchInput.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

// The search answers 0 when the card is absent, so any other answer counts as held.
bool Holds(RAMReference stack, RAMReference card) {
  return list_support::Send(stack, kSearchOperation, Arguments(card.Value())) != 0;
}

// Device world for the sweep: the constructor enters the boot and card routines before binding the
// world again, and the three references below carry the objects from one boot to the next.
class CardMoveToStackPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  CardMoveToStackPowerLossTest() {
    EnterFinishingBootRoutines();
    EnterCardsRoutines();
    world.BindAgain();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
  }
  // The tool hooks, the indicator graphics and the records are host state that would outlast this
  // fixture, so they are cleared for the next test.
  ~CardMoveToStackPowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }

  RAMReference from, to, card;
  // Holds the addresses of the three references, so they must be declared before it; the check
  // after a boot then still finds the same objects through them.
  const KeptAcrossBoots kept{{&from, &to, &card}};
};

TEST_F(CardMoveToStackPowerLossTest, AMoveAndItsCommitCutAtAnyStoreLeaveTheCardInExactlyOneStack) {
  // Starts again from a powered-on board, so a move made by an earlier run leaves nothing behind
  // and the card is back in the first stack.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    const RAMReference store = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    from = Object_NewNear(kStackOfCardsClass, store, 0);
    to = Object_NewNear(kStackOfCardsClass, store, 0);
    NewViewableParameters parameters{0, {0, 0}};
    card = Object_NewNear(kCardClass, store, HostWord(&parameters));
    list_support::Send(from, kAddLastOperation, Arguments(card.Value()));
    // The list entry and the card's own stack are set separately here, and the sweep compares the
    // two.
    ObjectMethod(card.Value(), operation_SetStack, Arguments(from.Value()));
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  // Shared by the counted run and the sweep, so that the total covers the same work that is cut.
  const auto moveAndCommit = [&] {
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(to.Value()));
    CommitAll();
  };
  prepare();
  ASSERT_TRUE(Holds(from, card));
  // Counting starts only after the preparation, which keeps its stores out of the range of cuts.
  Board::StartCountingStores();
  moveAndCommit();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_FALSE(Holds(from, card));
  ASSERT_TRUE(Holds(to, card));

  uint32_t moved = 0, stayed = 0;
  SweepCutsWithBoots(total, prepare, moveAndCommit, [&] {
    // Checked first, because the searches and the dispatch below need a live card.
    ASSERT_TRUE(Object_HasObject(card.Value()));
    const bool inOld = Holds(from, card), inNew = Holds(to, card);
    // Unequal means one true and one false: a card lost from both stacks fails just as a card held
    // by both does.
    EXPECT_NE(inOld, inNew) << "in exactly one stack";
    const RAMReference stack(uint32_t(ObjectMethod(card.Value(), operation_Stack)));
    // Direct IDs are compared, so two references naming one object match even if their values
    // differ.
    EXPECT_EQ(Object_DirectID(stack), Object_DirectID(inNew ? to : from)) << "the card's stack holds it";
    (inNew ? moved : stayed) += 1;
  });
  // Both counts must be above 0, or the sweep never crossed the point where the move takes hold.
  EXPECT_GT(moved, 0u);
  EXPECT_GT(stayed, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
