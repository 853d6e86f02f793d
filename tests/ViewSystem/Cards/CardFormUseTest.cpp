// The per-actor use of a card's form with real actors, the scheduler and
// real semaphores: a second actor waits while the first holds nested uses
// (on the single-card fast path and in the lists), runs after the first's
// last end, and takes the form over from an actor that is gone; one actor
// nests freely and an end without a begin changes nothing.
#include "ViewSystem/Cards/CardFormUse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace semaphore_world;

class CardFormUseTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  RAMReference NewCard() { return world.classes.World().NewObject(ClassNumber(1), 8); }
  static void Yield() { ClassMethod(kSchedulerClass, kRunNextClassOperation); }
  static void ExpectEmpty() {
    EXPECT_TRUE(gCardFormUse.singleCardWithFormInUse.IsNil());
    EXPECT_EQ(gCardFormUse.singleCardUseCount, 0u);
    EXPECT_EQ(CardFormUseEntries(), 0u);
  }
};

TEST_F(CardFormUseTest, ASecondActorWaitsForTheFirstActorsLastEnd) {
  // Through the fast path (the card is the only one in use), and through
  // the lists (another card is in use already, by the host).
  for (const bool otherCardInUse : {false, true}) {
    SCOPED_TRACE(otherCardInUse ? "in the lists" : "on the fast path");
    log.clear();
    const RAMReference card = NewCard(), other = NewCard();
    if (otherCardInUse) Card_BeginActorUseOfForm(other);
    NewActor([&] {
      Card_BeginActorUseOfForm(card);
      Card_BeginActorUseOfForm(card);
      log.push_back("A uses twice");
      EXPECT_EQ(CardFormUseIsSingle(card), !otherCardInUse);
      Yield();
      Card_EndActorUseOfForm(card);
      log.push_back("A ends one");
      Yield();
      EXPECT_EQ(CardFormUseCount(card, currentActor), 1u);
      Card_EndActorUseOfForm(card);
      log.push_back("A ends the last");
      Yield();
      log.push_back("A done");
    });
    NewActor([&] {
      log.push_back("B asks");
      Card_BeginActorUseOfForm(card);
      log.push_back("B uses");
      EXPECT_EQ(CardFormUseCount(card, currentActor), 1u);
      Card_EndActorUseOfForm(card);
    });
    RunNextFromHost();
    EXPECT_EQ(log, (Log{"A uses twice", "B asks", "A ends one", "A ends the last", "B uses", "A done"}));
    EXPECT_TRUE(AllEnded());
    if (otherCardInUse) Card_EndActorUseOfForm(other);
    ExpectEmpty();
  }
}

TEST_F(CardFormUseTest, TwoWaitersBothGetTheFormOneAfterTheOther) {
  const RAMReference card = NewCard();
  NewActor([&] {
    Card_BeginActorUseOfForm(card);
    Yield();
    log.push_back("A ends");
    Card_EndActorUseOfForm(card);
  });
  for (const char* name : {"B", "C"}) {
    NewActor([&, name] {
      Card_BeginActorUseOfForm(card);
      log.push_back(std::string(name) + " uses");
      Yield();
      log.push_back(std::string(name) + " ends");
      Card_EndActorUseOfForm(card);
    });
  }
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"A ends", "B uses", "B ends", "C uses", "C ends"}));
  EXPECT_TRUE(AllEnded());
  ExpectEmpty();
}

TEST_F(CardFormUseTest, AnActorTakesTheFormOverFromAnActorThatIsGone) {
  for (const bool otherCardInUse : {false, true}) {
    SCOPED_TRACE(otherCardInUse ? "in the lists" : "on the fast path");
    log.clear();
    const RAMReference card = NewCard(), other = NewCard();
    if (otherCardInUse) Card_BeginActorUseOfForm(other);
    const RAMReference a = NewActor([&] {
      Card_BeginActorUseOfForm(card);
      Card_BeginActorUseOfForm(card);
      log.push_back("A ends without ending its uses");
    });
    RunNextFromHost();
    ASSERT_FALSE(Object_HasObject(a.Value()));
    NewActor([&] {
      Card_BeginActorUseOfForm(card);
      log.push_back("B uses");
      EXPECT_EQ(CardFormUseCount(card, currentActor), 1u);
      Card_EndActorUseOfForm(card);
    });
    RunNextFromHost();
    EXPECT_EQ(log, (Log{"A ends without ending its uses", "B uses"}));
    if (otherCardInUse) Card_EndActorUseOfForm(other);
    ExpectEmpty();
  }
}

TEST_F(CardFormUseTest, OneActorNestsFreelyAndAnUnmatchedEndChangesNothing) {
  const RAMReference first = NewCard(), second = NewCard(), stranger = NewCard();
  Card_EndActorUseOfForm(first);
  ExpectEmpty();
  for (int i = 0; i < 3; ++i) Card_BeginActorUseOfForm(first);
  Card_BeginActorUseOfForm(second);
  Card_BeginActorUseOfForm(first);
  EXPECT_EQ(CardFormUseCount(first, currentActor), 4u);
  EXPECT_EQ(CardFormUseCount(second, currentActor), 1u);
  EXPECT_TRUE(CardFormUseIsSingle(first));
  EXPECT_EQ(CardFormUseEntries(), 1u);
  Card_EndActorUseOfForm(stranger);
  EXPECT_EQ(CardFormUseCount(first, currentActor), 4u);
  for (int i = 0; i < 4; ++i) Card_EndActorUseOfForm(first);
  Card_EndActorUseOfForm(first);
  Card_EndActorUseOfForm(second);
  Card_EndActorUseOfForm(second);
  ExpectEmpty();
}

}  // namespace
