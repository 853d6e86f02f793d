// Semaphores with real actors and the real scheduler: who waits, who is
// woken and in which order, what the count says, and the operations that
// consume or hand out several releases at once.
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ClassWorldFixture/TestInterrupt.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/NotingForwarder.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/MethodPatch.h"

namespace {

using namespace semaphore_world;

// gtest constructs a new fixture object for each test, so the world's constructor and destructor
// reset the kernel globals around every TEST_F, and `log` starts out empty.
class SemaphoreTest : public ::testing::Test, public SemaphoreWorld {};

// The class is defined again for each case of the override round, every time with a single
// operation of its own; all else it inherits through the precedence copied from the semaphore
// class.
constexpr ClassNumber kOverridingSemaphoreClass{1388};

TEST_F(SemaphoreTest, InitTakesTheCountOrOne) {
  EXPECT_EQ(Count(NewSemaphore(0)), 0);
  EXPECT_EQ(Count(NewSemaphore(-2)), -2);
  EXPECT_EQ(Count(NewSemaphore(7)), 7);
  // A zero argument is not a count of zero: it selects the default, 1. To get a semaphore with no
  // releases the count has to be given, as NewSemaphore(0) does above.
  RAMReference plain = Ref(ClassMethod(kSemaphoreClass, kNewClassOperation, Arguments(0)));
  EXPECT_EQ(Count(plain), 1);
  EXPECT_TRUE(Waiters(plain).empty());
  // The automatic setter and Accessed read the same field.
  ObjectMethod(plain.Value(), kSetReleaseCountOperation, Arguments(uint32_t(-3)));
  EXPECT_EQ(Semaphore_ReleaseCount(plain), -3);
  // The answer is a Boolean in the low byte, so only that byte is compared. A count of -3 answers
  // 1 and, after the next setter call, a count of 1 answers 0.
  EXPECT_EQ(ObjectMethod(plain.Value(), kAccessedOperation) & 0xFF, 1u);
  ObjectMethod(plain.Value(), kSetReleaseCountOperation, Arguments(1));
  EXPECT_EQ(ObjectMethod(plain.Value(), kAccessedOperation) & 0xFF, 0u);
}

// Joining the waiting list (Access) and waking its first waiter (Release)
// are chains of the list's sends; an override or a patch of any one of
// them is reached where it belongs, even right after a plain semaphore
// took the same way in the same dispatch epoch.
TEST_F(SemaphoreTest, EverySendOfTheWaitingListsEditsReachesAnOverrideOrAPatch) {
  using namespace noting_forwarder;
  Install(kSemaphoreClass);
  // ReplaceElementsAt and Count lie on both paths, each of the others on one. A false is checked
  // as strictly as a true, so a send that turns up on the wrong path fails the test as well.
  const struct {
    OperationNumber send;
    bool inAccess, inRelease;
  } cases[] = {
      {kAddLastOperation, true, false},      {kAddElementLastOperation, true, false},
      {kAddElementAtOperation, true, false}, {kReplaceElementsAtOperation, true, true},
      {kFirstOperation, false, true},        {list_support::kAtOperationNumber, false, true},
      {kRemoveAtOperation, false, true},     {kCountOperation, true, true},
  };
  // The overriding class gets the same precedence as a subclass of the semaphore class, so that it
  // differs from a plain semaphore only in the one operation under test.
  const std::vector<uint32_t> precedence = SubclassPrecedence(kSemaphoreClass);
  // A waits on the semaphore, B releases it; `between` runs in B before its
  // release and `after` after it.
  auto handOff = [&](RAMReference semaphore, std::function<void()> between, std::function<void()> after) {
    log.clear();
    // Actors of equal priority run in the order they are created. A therefore runs first and
    // waits, taking the count from 0 to -1, and B's release brings it back to 0. Release only
    // makes A ready, which is why "B released" is logged before "A passed".
    NewActor([&, semaphore] {
      gForwarded.clear();
      Access(semaphore);
      log.push_back("A passed");
    });
    NewActor([&, semaphore, between, after] {
      // `between` has to run ahead of the clearing: at this moment gForwarded still holds what A's
      // Access sent. Once cleared, it collects only the sends of the Release, which `after` then
      // reads. Swapping the two lines would lose the record of the joining.
      between();
      gForwarded.clear();
      Release(semaphore);
      after();
      log.push_back("B released");
    });
    RunNextFromHost();
    EXPECT_EQ(log, (Log{"B released", "A passed"}));
    EXPECT_EQ(Count(semaphore), 0);
    EXPECT_TRUE(Waiters(semaphore).empty());
  };
  bool accessReached = false, releaseReached = false;
  // The overrides go first, while the semaphore class is still unpatched. Nothing in the loop
  // takes a patch out again, so later patched cases run with the earlier patches in place; each
  // case asks only about its own send.
  for (const bool patch : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(patch ? "patched " : "overridden ") + std::to_string(c.send.Value()));
      // In the patched round this plain semaphore is used as it is, because the patch sits on its
      // own class. In the other round it is replaced by an instance of the overriding class.
      RAMReference overriding = NewSemaphore(0);
      if (!patch) {
        world.classes.DefineClass(kOverridingSemaphoreClass,
                                  {.precedence = precedence,
                                   .operations = {NativeEntry(c.send.Value(), kCode)}});
        world.SetFixedWords(kOverridingSemaphoreClass, kSemaphoreFixedWords);
        overriding = Ref(ClassMethod(kOverridingSemaphoreClass, kNewClassOperation, Arguments(0)));
        // Creation with a zero argument left the count at 1, with which A would pass without
        // joining the list and B would find nobody to wake.
        Semaphore_SetReleaseCount(overriding, 0);
      }
      // A plain semaphore first, in the epoch of what follows.
      handOff(NewSemaphore(0), [] {}, [] {});
      // The patch goes in after the plain hand-off, not before it, so the next hand-off has to
      // notice a change to sends that were dispatched a moment ago.
      if (patch) InstallObjectMethodPatch(kSemaphoreClass, c.send, kCode);
      // The noting code has to know which class it was installed on in this round: the patched
      // semaphore class itself or the overriding one.
      gForwardFrom = patch ? kSemaphoreClass : kOverridingSemaphoreClass;
      handOff(
          overriding, [&] { accessReached = Reached(c.send); }, [&] { releaseReached = Reached(c.send); });
      EXPECT_EQ(accessReached, c.inAccess) << "joining";
      EXPECT_EQ(releaseReached, c.inRelease) << "waking";
    }
  }
}

// The count is the first word of the fixed fields, signed, most significant
// byte first; a count written there by hand is what the semaphore answers.
TEST_F(SemaphoreTest, TheCountIsTheFirstStoredWord) {
  RAMReference semaphore = NewSemaphore(-2);
  // As a 32-bit word -2 is 0xfffffffe, so the bytes from the lowest address up are ff ff ff fe.
  // The reverse direction follows: the bytes 0, 0, 1, 2 make 1 * 256 + 2 = 258, that is 0x102.
  const Address fields = Locator::Of(semaphore).BlockPointer();
  const uint8_t expected[] = {0xff, 0xff, 0xff, 0xfe};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Board::Load8(fields + i), expected[i]) << i;
  const uint8_t written[] = {0, 0, 1, 2};
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(fields + i, written[i]);
  EXPECT_EQ(Count(semaphore), 0x102);
  EXPECT_EQ(Semaphore_ReleaseCount(semaphore), 0x102);
}

TEST_F(SemaphoreTest, ACountOfZeroMakesTheFirstAccessWaitAndAnEarlierReleaseLetsItPass) {
  struct Case {
    const char* what;
    bool releaseFirst;
    Log expected;
  };
  // Both orders end at a count of 0 by different ways: access first goes 0, -1, 0 and release
  // first goes 0, 1, 0. In the first case "B done" still precedes "A passed", because Release
  // makes A ready without switching to it.
  const Case cases[] = {
      {"access first: it waits for the release", false, {"A waits", "B releases", "B done", "A passed"}},
      {"release first: the access passes", true, {"B releases", "B done", "A waits", "A passed"}},
  };
  for (const Case& c : cases) {
    log.clear();
    RAMReference semaphore = NewSemaphore(0);
    auto accessor = [&] {
      log.push_back("A waits");
      Access(semaphore);
      log.push_back("A passed");
    };
    auto releaser = [&] {
      log.push_back("B releases");
      Release(semaphore);
      log.push_back("B done");
    };
    // The order of creation is the order of running here, so it alone decides which of the two
    // operations reaches the semaphore first.
    if (c.releaseFirst) {
      NewActor(releaser);
      NewActor(accessor);
    } else {
      NewActor(accessor);
      NewActor(releaser);
    }
    RunNextFromHost();
    EXPECT_EQ(log, c.expected) << c.what;
    EXPECT_EQ(Count(semaphore), 0) << c.what;
    EXPECT_TRUE(AllEnded()) << c.what;
  }
}

TEST_F(SemaphoreTest, WaitersAreWokenFirstComeFirstServedAndReleaseAnswersTheOneWoken) {
  RAMReference semaphore = NewSemaphore(0);
  std::vector<RAMReference> woken;
  std::vector<int32_t> counts;
  RAMReference a = NewActor([&] {
    Access(semaphore);
    log.push_back("a");
  });
  RAMReference b = NewActor([&] {
    Access(semaphore);
    log.push_back("b");
  });
  // Created last, this actor runs when a and b already wait, so the count it sees first is -2. Its
  // three releases move the count to -1, 0 and 1; the third finds no waiter, answers nil and stays
  // in the count for a later access.
  NewActor([&] {
    counts.push_back(Count(semaphore));
    EXPECT_EQ(Waiters(semaphore), (std::vector<RAMReference>{a, b}));
    EXPECT_EQ(Actor(a).WaitingFor(), semaphore);
    EXPECT_EQ(Actor(a).Status(), kWaiting);
    for (int i = 0; i < 3; ++i) {
      woken.push_back(Release(semaphore));
      counts.push_back(Count(semaphore));
    }
    log.push_back("releaser");
  });
  RunNextFromHost();
  EXPECT_EQ(woken, (std::vector<RAMReference>{a, b, nilObject}));
  EXPECT_EQ(counts, (std::vector<int32_t>{-2, -1, 0, 1}));
  EXPECT_EQ(log, (Log{"releaser", "a", "b"}));
  EXPECT_TRUE(AllEnded());
}

TEST_F(SemaphoreTest, RemoveTakesOnlyAWaiterOffAndGivesItsPlaceInTheCountBack) {
  RAMReference semaphore = NewSemaphore(0);
  RAMReference a = NewActor([&] { Access(semaphore); });
  RAMReference b = NewActor([&] { Access(semaphore); });
  // An actor that never touches the semaphore: removing it must leave both the list and the count
  // as they are.
  RAMReference outsider = NewActor([] {});
  RunNextFromHost();  // outsider ends; a and b wait
  ASSERT_EQ(Count(semaphore), -2);
  ObjectMethod(semaphore.Value(), kSemaphoreRemoveOperation, Arguments(outsider.Value()));
  EXPECT_EQ(Count(semaphore), -2) << "not a waiter: nothing changes";
  // Taking a off the list gives back the 1 its Access took from the count, -2 to -1, so the count
  // goes on matching the one waiter left.
  ObjectMethod(semaphore.Value(), kSemaphoreRemoveOperation, Arguments(a.Value()));
  EXPECT_EQ(Count(semaphore), -1);
  EXPECT_EQ(Waiters(semaphore), std::vector<RAMReference>{b});
  ObjectMethod(semaphore.Value(), kSemaphoreRemoveOperation, Arguments(a.Value()));
  EXPECT_EQ(Count(semaphore), -1) << "removed twice counts once";
  EXPECT_EQ(Release(semaphore), b);
  // Remove took a off the list without making it ready, so no release can reach it any more and
  // its body never finishes. It has to be destroyed here, or AllEnded would not hold.
  ObjectMethod(a.Value(), kDestroyActorOperation);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
}

TEST_F(SemaphoreTest, AccessAllConsumesEveryReleaseLeftAndReleaseAllWakesEveryWaiter) {
  RAMReference semaphore = NewSemaphore(0);
  // Releases from the host with nobody waiting simply add up, 0 to 5.
  for (int i = 0; i < 5; ++i) Release(semaphore);
  ASSERT_EQ(Count(semaphore), 5);
  // -99 is a count that cannot arise here, so a value that was never assigned shows up in the
  // checks.
  int32_t afterAccessAll = -99, afterSecond = -99;
  NewActor([&] {
    ObjectMethod(semaphore.Value(), kAccessAllOperation);
    afterAccessAll = Count(semaphore);
    log.push_back("took all");
    // The first AccessAll brought 5 down to 0. This one finds nothing to take and waits like a
    // plain Access, taking a single place: the count becomes -1.
    ObjectMethod(semaphore.Value(), kAccessAllOperation);  // nothing left: waits
    afterSecond = Count(semaphore);
    log.push_back("woken");
  });
  RunNextFromHost();
  EXPECT_EQ(afterAccessAll, 0);
  EXPECT_EQ(Count(semaphore), -1);

  // Three more waiters, then one ReleaseAll wakes them all in order.
  for (const char* name : {"x", "y", "z"})
    NewActor([&, name] {
      Access(semaphore);
      log.push_back(name);
    });
  RunNextFromHost();
  // One place for the actor inside its second AccessAll and three for x, y and z.
  ASSERT_EQ(Count(semaphore), -4);
  // The list has to be copied before ReleaseAll empties it. ReleaseAll is called from the host and
  // only makes the actors ready, so the ready list can be compared with the copy before any of
  // them runs.
  const std::vector<RAMReference> waiting = Waiters(semaphore);
  ObjectMethod(semaphore.Value(), kReleaseAllOperation);
  EXPECT_EQ(ReadyList(), waiting);
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(Waiters(semaphore).empty());
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"took all", "woken", "x", "y", "z"}));
  EXPECT_EQ(afterSecond, 0) << "ReleaseAll was over before it ran";
  EXPECT_TRUE(AllEnded());

  // With releases to spare ReleaseAll leaves the count alone.
  ObjectMethod(semaphore.Value(), kSetReleaseCountOperation, Arguments(2));
  ObjectMethod(semaphore.Value(), kReleaseAllOperation);
  EXPECT_EQ(Count(semaphore), 2);
}

TEST_F(SemaphoreTest, ReleaseCompleteKeepsTheReleaseForAWaiterThatIsNotWaitingYet) {
  // The waiter is on the list and waits for this semaphore, but its status
  // says ready: the release still takes it off, so it does not wait for a
  // release already made, and the count shows the release.
  RAMReference semaphore = NewSemaphore(0);
  RAMReference a = NewActor([&] {
    Access(semaphore);
    log.push_back("a");
  });
  RunNextFromHost();
  ASSERT_EQ(Count(semaphore), -1);
  // The actor really did wait, so its list entry and the count of -1 are genuine. Only the status
  // is changed by hand, to produce the state in which the list and the status disagree.
  Actor(a).SetStatus(kReady);
  EXPECT_EQ(Ref(ObjectMethod(semaphore.Value(), kReleaseCompleteOperation)), a);
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(Waiters(semaphore).empty());
  EXPECT_TRUE(Actor(a).WaitingFor().IsNil());
  // Ready already, so not yet in the ready list twice: put it where the
  // scheduler would find it and let it finish.
  Actor(a).SetStatus(kWaiting);
  // ReleaseComplete took the actor off the semaphore, but the test's own change of status kept it
  // from being queued. Without this step nothing would run it again and its stack would stay in
  // use.
  ObjectMethod(iScheduler.Value(), kMakeReadyOperation, Arguments(a.Value()));
  RunNextFromHost();
  EXPECT_EQ(log, Log{"a"});
  EXPECT_TRUE(AllEnded());

  // An ordinary waiter: the same as Release.
  RAMReference b = NewActor([&] { Access(semaphore); });
  RunNextFromHost();
  EXPECT_EQ(Ref(ObjectMethod(semaphore.Value(), kReleaseCompleteOperation)), b);
  EXPECT_EQ(Actor(b).Status(), kReady);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
}

TEST_F(SemaphoreTest, FinalizeWakesTheWaitersAndForgetsThePendingReleases) {
  RAMReference dying = NewSemaphore(0);
  RAMReference other = NewSemaphore(0);
  NewActor([&] {
    Access(dying);
    log.push_back("woken");
  });
  RunNextFromHost();
  // ReleaseSoon only records a release, so after these calls the counts are unchanged and three
  // entries are pending. The entry of `dying` is put between two of `other`, so that forgetting it
  // means closing a gap.
  Semaphore_ReleaseSoon(other);
  Semaphore_ReleaseSoon(dying);
  Semaphore_ReleaseSoon(other);
  ASSERT_EQ(semaphorePendingSP, 3 * kPendingSemaphoreEntrySize);
  // Finalizing releases the one waiter, -1 to 0, and drops the pending entry, so that no later
  // release goes to a finalized semaphore.
  ObjectMethod(dying.Value(), kSemaphoreFinalizeOperation);
  EXPECT_EQ(Count(dying), 0);
  EXPECT_EQ(semaphorePendingSP, 2 * kPendingSemaphoreEntrySize);
  // semaphorePendingSP counts in bytes and the entries begin at index 1: with two entries it
  // stands at twice the entry size, the offset of the last one.
  EXPECT_EQ(semaphorePendingStack[1].semaphore, other);
  EXPECT_EQ(semaphorePendingStack[2].semaphore, other);
  RunNextFromHost();
  EXPECT_EQ(log, Log{"woken"});
  EXPECT_TRUE(AllEnded());
}

TEST_F(SemaphoreTest, ACopyStartsFree) {
  RAMReference semaphore = NewSemaphore(-4);
  // The operation is sent to the semaphore itself here, with no second object involved. It sets
  // the count from -4 to 1, with which the next access passes at once.
  ObjectMethod(semaphore.Value(), kSemaphoreCopyingOperation);
  EXPECT_EQ(Count(semaphore), 1);
}

TEST_F(SemaphoreTest, AnAccessWithNoActorToWaitIsGivenBack) {
  RAMReference semaphore = NewSemaphore(0);
  // On the host currentActor is nil, so there is nothing to put on the list. The place taken from
  // the count is returned, otherwise it would stay at -1 with no waiter behind it.
  Access(semaphore);  // from the host
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(Waiters(semaphore).empty());
  // The equality cuts both ways: a simulator build must log the message and any other build must
  // not.
  EXPECT_EQ(DebugLogContains("with no actor to wait"), kSimulatorBuild);
}

TEST_F(SemaphoreTest, AReleaseRecordedAtInterruptLevelWakesTheWaiterThroughTheScheduler) {
  RAMReference semaphore = NewSemaphore(0);
  // The lambda captures nothing, so the semaphore travels as the handler's word argument and is
  // turned back into a reference inside.
  TestInterrupt interrupt(kClockAlarmEntry, [](uint32_t s) { Semaphore_ReleaseSoon(RAMReference(s)); },
                          semaphore.Value());
  NewActor([&] {
    log.push_back("waits");
    Access(semaphore);
    log.push_back("woken");
  });
  NewActor([&] {
    interrupt.Raise();
    // A failing ASSERT returns from the enclosing function, here the actor's body: it ends this
    // actor but not the test.
    ASSERT_EQ(interrupt.Runs(), 1u);
    // The interrupt has only recorded the release, so the waiter is still not running. The flag
    // tells that a pass through the scheduler will find something to do.
    EXPECT_TRUE(Semaphore_SomethingMadeRunableByInterrupt());
    log.push_back("interrupted");
    // The scheduler carries out the recorded release and the waiter runs to its end before this
    // call returns, hence "woken" between "interrupted" and "after".
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
    log.push_back("after");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"waits", "interrupted", "woken", "after"}));
  EXPECT_FALSE(Semaphore_SomethingMadeRunableByInterrupt());
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(AllEnded());
}

TEST_F(SemaphoreTest, FailSoonOnAWaiterTakesItOffRunsItAtOnceAndTheFailureComesOutOfItsAccess) {
  RAMReference semaphore = NewSemaphore(0);
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference caught = nilObject;
  uint16_t levelAfter = 0;
  RAMReference other = NewActor([&] {
    Access(semaphore);
    log.push_back("other released");
  });
  // The victim stands second in the list, behind `other`, so failing it must take an entry from
  // behind the first one and leave `other` in its place.
  RAMReference victim = NewActor([&] {
    caught = Try([&] { Access(semaphore); });
    log.push_back("victim out of Access");
  });
  NewActor([&] {
    EXPECT_EQ(Waiters(semaphore), (std::vector<RAMReference>{other, victim}));
    log.push_back("failing");
    // A recognizable level, so that the check after the intrinsic can tell a level restored from
    // one merely left at its usual 0.
    runSoonFalseLevel = 3;
    // The victim runs inside this call: its Access ends with the exception, which Try catches, and
    // it logs before the failing actor goes on.
    Intrinsic(kFailSoonIntrinsic, victim.Value(), Arguments(exception.Value()));
    levelAfter = runSoonFalseLevel;
    runSoonFalseLevel = 0;
    log.push_back("failer goes on");
    EXPECT_EQ(Waiters(semaphore), std::vector<RAMReference>{other});
    // Two waiters made -2; the failed one gives its place back. The release below then takes -1 to
    // 0 and wakes `other`.
    EXPECT_EQ(Count(semaphore), -1);
    Release(semaphore);
  });
  RunNextFromHost();
  EXPECT_EQ(caught, exception);
  EXPECT_EQ(levelAfter, 3u) << "the nesting level is the caller's again";
  EXPECT_EQ(log, (Log{"failing", "victim out of Access", "failer goes on", "other released"}));
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(AllEnded());
}

}  // namespace
