// Queueing a card for two services on the post office's persistent queues
// and committing, cut off at every store and followed by a real boot of the
// linked image (whose end heals the queues) and another AbortAll: every
// processed card left on the card queue has all its tickets on the out
// queue, no ticket is listed twice, the card is kept, and the heap is
// whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "SystemNumbers.h"

#include "Communications/MailFramework/FaxService.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Hardware/Power/ShutdownReason.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }
uint32_t Count(RAMReference list) { return list_support::CountOf(list); }
// Positions count from 1, so the loops below run from 1 up to and including Count.
RAMReference At(RAMReference list, uint32_t i) { return list_support::AtOf(list, i); }

// Gives the test a world able to run the finishing boot, and holds the references that both the
// work and the checks after a reboot need.
class PostOfficeQueuePowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  PostOfficeQueuePowerLossTest() {
    EnterFinishingBootRoutines();
    world.BindAgain();
    ResetToolRecord();
  }
  ~PostOfficeQueuePowerLossTest() override {
    ResetToolRecord();
    indicator_graphics::Reset();
  }

  RAMReference card, first, second;
  // Holds the addresses of the three members above, since the check still reads `card` after a
  // boot. Declared last, it is destroyed before the members it points to.
  const KeptAcrossBoots kept{{&card, &first, &second}};
};

// One uncut run counts the stores, then the sweep repeats the same preparation and work once for
// each count, cutting the power one store later each time.
TEST_F(PostOfficeQueuePowerLossTest, QueueingACardForTwoServicesCutAtAnyStoreLeavesWholeQueues) {
  // Every cut starts from a newly powered board with the same objects, so no cut inherits what an
  // earlier one left.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    const RAMReference store = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    card = Object_NewNear(ClassNumber(1), store, kNoInitParameters);
    for (RAMReference* choice : {&first, &second}) {
      *choice = Object_NewNear(kServiceChoiceClass, store, kNoInitParameters);
      // Each choice gets a fax service of its own, which makes them two distinct services.
      WriteReferenceField(*choice, service_choice_fields::kService,
                          Object_NewNear(kFaxServiceClass, store, kNoInitParameters));
    }
    // Commits the card and the choices before the counted work starts, so a cut in the work must
    // not cost the card, which the check requires to be there.
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  // The work being cut: two tickets are made and queued, then the card is listed, then all is
  // committed. The commit belongs to the work, so cuts fall inside it too.
  const auto queue = [&] {
    const RAMReference processed = ProcessedCard_NewNear(card, iCardOutQueue);
    // Each ticket comes with its own choice, as a service may make it, so
    // that queueing copies nothing.
    for (RAMReference choice : {first, second}) {
      const RAMReference ticket = Object_NewNear(kFaxTransferTicketClass, processed, kNoInitParameters);
      const RAMReference own = Object_NewNear(kServiceChoiceClass, ticket, kNoInitParameters);
      // The ticket's own choice names the same service object as the original choice, not a new
      // one.
      WriteReferenceField(own, service_choice_fields::kService, ReadReferenceField(choice, service_choice_fields::kService));
      WriteReferenceField(ticket, transfer_ticket_fields::kServiceChoice, own);
      PostOffice_QueueMessageToSend(ticket, choice, processed);
    }
    // The card joins its queue only after both its tickets are queued.
    list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(processed.Value()));
    CommitAll();
  };
  prepare();
  // Counting starts after prepare, so `total` covers the stores of queue alone, the same range
  // that the sweep arms its cuts over.
  Board::StartCountingStores();
  queue();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_EQ(Count(iCardOutQueue), 1u);
  // One ticket for each of the two services.
  ASSERT_EQ(Count(iTransferOutQueue), 2u);

  uint32_t queued = 0, notQueued = 0;
  SweepCutsWithBoots(total, prepare, queue, [&] {
    PostOffice_AbortAll();
    // A fatal failure leaves only this lambda; the sweep then stops because it looks for failures
    // after each cut.
    ASSERT_TRUE(Object_HasObject(card.Value()));
    // Tickets are keyed by direct ID. A second insertion of the same ID fails, which shows a
    // duplicate, and the full set then serves to look up each card's tickets.
    std::set<uint32_t> seen;
    for (uint32_t i = 1; i <= Count(iTransferOutQueue); ++i)
      EXPECT_TRUE(seen.insert(Object_DirectID(At(iTransferOutQueue, i)).Value()).second) << "listed twice";
    // Does nothing when the cut left no card queued, which is a valid outcome.
    for (uint32_t i = 1; i <= Count(iCardOutQueue); ++i) {
      const RAMReference processed = At(iCardOutQueue, i);
      ASSERT_TRUE(Object_HasObject(processed.Value()));
      EXPECT_EQ(ReadReferenceField(processed, processed_card_fields::kCard), card);
      const RAMReference tickets = ReadReferenceField(processed, processed_card_fields::kMessageList);
      // An empty message list would let the loop below pass without checking a ticket.
      EXPECT_GT(Count(tickets), 0u);
      for (uint32_t k = 1; k <= Count(tickets); ++k)
        EXPECT_EQ(seen.count(Object_DirectID(At(tickets, k)).Value()), 1u) << "a ticket of the card is queued";
    }
    (Count(iCardOutQueue) == 1 ? queued : notQueued) += 1;
  });
  // Both outcomes must occur, or the sweep never crossed the point where the queued card begins to
  // survive.
  EXPECT_GT(queued, 0u);
  EXPECT_GT(notQueued, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
