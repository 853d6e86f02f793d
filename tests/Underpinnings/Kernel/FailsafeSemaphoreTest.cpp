// Failsafe semaphores: the holder is recorded, a release yields to the
// actor woken, and an actor that dies holding one lets it go.
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"

#include <gtest/gtest.h>

#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using namespace semaphore_world;

// The semaphores under test are real objects reached through the dispatcher, so the class needs
// its layout and its list in order before the first one is made.
class FailsafeSemaphoreTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  // The fixed words must be set before any object of the class is created, since they give it room
  // for the count and the holder. Reinitializing empties the list of failsafe semaphores, so a
  // test starts with none listed.
  FailsafeSemaphoreTest() {
    world.SetFixedWords(kFailsafeSemaphoreClass, kFailsafeSemaphoreFixedWords);
    ClassMethod(kFailsafeSemaphoreClass, kReinitializeClassOperation);
  }
  static RAMReference NewFailsafe() {
    return Ref(ClassMethod(kFailsafeSemaphoreClass, kNewClassOperation, Arguments(0)));
  }
  // Answers the list in the order the semaphores were created, so a test can compare the whole
  // vector.
  static std::vector<RAMReference> Listed() { return Waiters(iFailsafeSemaphores); }
};

// The count's word, then the holder's reference, each most significant byte
// first; words written by hand read back through the count and the holder.
TEST_F(FailsafeSemaphoreTest, TheHolderIsTheWordAfterTheCount) {
  RAMReference failsafe = NewFailsafe();
  const Address fields = Locator::Of(failsafe).BlockPointer();
  const uint8_t expected[] = {0, 0, 0, 1, 0, 0, 0, 0};  // free, nobody holds it
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(fields + i), expected[i]) << i;
  // The first four bytes read back as the signed count -1 and the last four as the reference
  // 0x1235. No actor stands behind that reference; only the placement of the bytes is tested.
  const uint8_t written[] = {0xff, 0xff, 0xff, 0xff, 0, 0, 0x12, 0x35};
  for (uint32_t i = 0; i < 8; ++i) Board::Store8(fields + i, written[i]);
  EXPECT_EQ(Count(failsafe), -1);
  EXPECT_EQ(FailsafeSemaphore_Actor(failsafe), RAMReference(0x1235));
  // The free state is put back so that the invented holder does not remain in a semaphore that is
  // still listed.
  Board::Store32(fields, 1);
  Board::Store32(fields + 4, 0);
}

TEST_F(FailsafeSemaphoreTest, AnActorThatDiesHoldingItReleasesItToTheNextWaiter) {
  struct Case {
    const char* what;
    bool destroyedByAnother;  // otherwise its Main returns
  };
  const Case cases[] = {{"Main returns", false}, {"destroyed while it waits elsewhere", true}};
  for (const Case& c : cases) {
    log.clear();
    RAMReference failsafe = NewFailsafe();
    RAMReference elsewhere = NewSemaphore(0);
    RAMReference holderSeen = nilObject;
    // The holder never calls release itself. When the semaphore becomes free again, that can only
    // come from the actor's end.
    RAMReference holder = NewActor([&] {
      ObjectMethod(failsafe.Value(), kAccessOperation);
      holderSeen = FailsafeSemaphore_Actor(failsafe);
      log.push_back("holding");
      // Blocking here keeps the holder alive with the semaphore in hand, so that the second actor
      // has to queue for it.
      if (c.destroyedByAnother) Access(elsewhere);
    });
    NewActor([&] {
      log.push_back("waiting");
      ObjectMethod(failsafe.Value(), kAccessOperation);
      log.push_back("got it");
      ObjectMethod(failsafe.Value(), kReleaseOperation);
    });
    RunNextFromHost();
    if (c.destroyedByAnother) {
      // A free semaphore counts 1; the holder's access makes it 0 and the waiter's makes it -1,
      // meaning one actor waits.
      EXPECT_EQ(Count(failsafe), -1) << c.what;
      ObjectMethod(holder.Value(), kDestroyActorOperation);
      RunNextFromHost();
    }
    EXPECT_EQ(holderSeen, holder) << c.what;
    EXPECT_EQ(log, (Log{"holding", "waiting", "got it"})) << c.what;
    // Two accesses are balanced by two releases, the one at the holder's death and the waiter's
    // own: 1 - 2 + 2 = 1.
    EXPECT_EQ(Count(failsafe), 1) << c.what;
    EXPECT_TRUE(FailsafeSemaphore_Actor(failsafe).IsNil()) << c.what;
    EXPECT_TRUE(AllEnded()) << c.what;
  }
}

TEST_F(FailsafeSemaphoreTest, ReleaseYieldsToTheActorWokenAndAnswersIt) {
  RAMReference failsafe = NewFailsafe();
  RAMReference woken = nilObject;
  RAMReference waiter = nilObject;
  NewActor([&] {
    ObjectMethod(failsafe.Value(), kAccessOperation);
    // Gives the second actor its turn to block on the semaphore. Without this the release would
    // find nobody to wake and there would be no yield to observe.
    ClassMethod(kSchedulerClass, kRunNextClassOperation);  // the waiter comes
    log.push_back("releasing");
    woken = Ref(ObjectMethod(failsafe.Value(), kReleaseOperation));
    log.push_back("releaser again");
  });
  waiter = NewActor([&] {
    ObjectMethod(failsafe.Value(), kAccessOperation);
    log.push_back("waiter holds it");
    // The lambda reads `waiter` by reference. It is already assigned here, because the actor first
    // runs in RunNextFromHost, after NewActor has returned.
    EXPECT_EQ(FailsafeSemaphore_Actor(failsafe), waiter);
    ObjectMethod(failsafe.Value(), kReleaseOperation);
  });
  RunNextFromHost();
  EXPECT_EQ(woken, waiter);
  EXPECT_EQ(log, (Log{"releasing", "waiter holds it", "releaser again"}));
  EXPECT_TRUE(AllEnded());
}

TEST_F(FailsafeSemaphoreTest, EverySemaphoreIsListedFromInitToFinalize) {
  RAMReference a = NewFailsafe();
  RAMReference b = NewFailsafe();
  EXPECT_EQ(Listed(), (std::vector<RAMReference>{a, b}));
  ObjectMethod(a.Value(), kSemaphoreFinalizeOperation);
  EXPECT_EQ(Listed(), std::vector<RAMReference>{b});
  ClassMethod(kFailsafeSemaphoreClass, kReinitializeClassOperation);
  EXPECT_TRUE(Listed().empty());
  // ReleaseFailsafe by its number, for an actor that holds nothing: no change.
  ClassMethod(kFailsafeSemaphoreClass, kReleaseFailsafeClassOperation, Arguments(a.Value()));
  EXPECT_EQ(Count(b), 1);
}

}  // namespace
