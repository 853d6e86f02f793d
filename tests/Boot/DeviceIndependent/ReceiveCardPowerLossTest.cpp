// Receiving a message card of the image's class (its flags and date set at
// once, the move into the In box left to the run-soon queue) and the
// commit after it, cut off at every store and followed by a real boot of
// the linked image: the card is either outside the In box or in it whole
// (in its stack, received, locked and unseen), never in it twice, and the
// heap is whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SystemNumbers.h"

#include "Applications/Mail/MailRoutines.h"
#include "Applications/Mail/Telecard.h"
#include "Hardware/Power/ShutdownReason.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

class ReceiveCardPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  ReceiveCardPowerLossTest() {
    EnterFinishingBootRoutines();
    EnterCardRoutines();
    EnterStackOfCardsRoutines();
    EnterMailRoutines();
    world.BindAgain();
  }
  ~ReceiveCardPowerLossTest() override { iInBoxStack = nilObject; }

  RAMReference card, inBox;
  const KeptAcrossBoots kept{{&card, &inBox}};
};

TEST_F(ReceiveCardPowerLossTest, ACardCutWhileItIsReceivedIsOutsideTheInBoxOrWholeInIt) {
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    const RAMReference store = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    inBox = Object_NewNear(kStackOfCardsClass, store, kNoInitParameters);
    card = Object_NewNear(kMessageCardClass, store, kNoInitParameters);
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto receive = [&] {
    iInBoxStack = inBox;
    ObjectMethod(card.Value(), operation_ReceiveCard);
    Scheduler_RunUntilQuiet();
    CommitAll();
  };
  prepare();
  Board::StartCountingStores();
  receive();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_EQ(list_support::CountOf(inBox), 1u);

  uint32_t in = 0, out = 0;
  SweepCutsWithBoots(total, prepare, receive, [&] {
    ASSERT_TRUE(Object_HasObject(card.Value()));
    ASSERT_TRUE(Object_HasObject(inBox.Value()));
    const uint32_t count = list_support::CountOf(inBox);
    ASSERT_LE(count, 1u);
    if (count == 1) {
      EXPECT_EQ(Object_DirectID(list_support::AtOf(inBox, 1)), Object_DirectID(card));
      EXPECT_EQ(Object_DirectID(Card_Stack(card)), Object_DirectID(inBox));
      EXPECT_TRUE(Card_Flag(card, CardFlag::kSentFlag));
      EXPECT_TRUE(Card_Flag(card, CardFlag::kLocked));
      EXPECT_FALSE(Card_Flag(card, CardFlag::kWasSeen));
      ++in;
    } else {
      ++out;
    }
  });
  EXPECT_GT(in, 0u);
  EXPECT_GT(out, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
