// The temporary sent flags of rendering, per actor, with real actors: what
// one actor marks sent counts as sent for it alone, nests, and goes with
// its last end; the card's own flag is never written meanwhile.
#include "ViewSystem/Cards/CardRendering.h"

#include <gtest/gtest.h>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardFormUse.h"

#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace semaphore_world;

class CardSentFlagTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  CardSentFlagTest() {
    world.classes.DefineClass(kCardClass, {.precedence = {1}});
    world.SetFixedWords(kCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    card = Object_NewNear(kCardClass, transientCluster, 0);
  }
  static void Yield() { ClassMethod(kSchedulerClass, kRunNextClassOperation); }
  RAMReference card;
};

TEST_F(CardSentFlagTest, ACardMarkedSentTemporarilyIsSentOnlyForTheMarkingActor) {
  NewActor([&] {
    Card_BeginTemporarySentFlags();
    Card_BeginTemporarySentFlags();
    Card_SetSentFlag(card, true);
    Card_SetSentFlag(card, true);
    EXPECT_TRUE(Card_WasSent(card));
    log.push_back("R marked");
    Yield();
    Card_EndTemporarySentFlags();
    EXPECT_TRUE(Card_WasSent(card)) << "still nested";
    Card_EndTemporarySentFlags();
    EXPECT_FALSE(Card_WasSent(card));
    log.push_back("R done");
  });
  NewActor([&] {
    EXPECT_FALSE(Card_WasSent(card));
    EXPECT_FALSE(Card_Flag(card, CardFlag::kSentFlag));
    log.push_back("A sees it unsent");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"R marked", "A sees it unsent", "R done"}));
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(list_support::CountOf(gCardFormUse.sentActors), 0u);
  EXPECT_EQ(list_support::CountOf(gCardFormUse.sentLists), 0u);
  EXPECT_FALSE(Card_Flag(card, CardFlag::kSentFlag));
  // Without a temporary list the card's own flag is written.
  Card_SetSentFlag(card, true);
  EXPECT_TRUE(Card_Flag(card, CardFlag::kSentFlag));
  EXPECT_TRUE(Card_WasSent(card));
}

}  // namespace
