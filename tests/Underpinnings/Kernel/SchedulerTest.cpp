// The scheduler with real actors on their own stacks, in a cluster world:
// the ready list's order, RunNext, what may be switched to, the doze loop on
// the virtual clock, the host context getting control back, failures
// delivered on resumption, releases recorded at interrupt level and
// PermitInput. Every test starts its actors with a RunNext from the host,
// which returns once nothing can happen any more.
#include "Underpinnings/Kernel/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "ClassWorldFixture/TestInterrupt.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/NotingForwarder.h"
#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PermitInput.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

using scheduler_world::kBodyActorClass;
using scheduler_world::Ref;

constexpr ClassNumber kNoticedActorClass{1387};  // a body actor recording SwitchingStateChanged
constexpr ClassNumber kSemaphoreStandIn{6};      // a stand-in

std::vector<std::pair<uint32_t, uint32_t>> gNotices;  // (actor, switchingDisabled)
ArgumentWord RecordNotice(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  gNotices.emplace_back(uint32_t(self), uint32_t(a.words[0]));
  return 0;
}

// The semaphore stand-in (Remove, First, ReleaseComplete): its one waiter, and the releases recorded at
// interrupt level, the next one first.
std::map<uint32_t, RAMReference> gWaiter;
std::deque<RAMReference> gPendingReleases;
ArgumentWord SemaphoreFirst(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return gWaiter[uint32_t(self)].Value();
}
// Run by each ReleaseComplete first, where set (what a release's own code may do).
std::function<void()> gOnReleaseComplete;
ArgumentWord SemaphoreReleaseComplete(ArgumentWord self, const ArgumentWords&, uint32_t) {
  if (gOnReleaseComplete) gOnReleaseComplete();
  RAMReference waiter = gWaiter[uint32_t(self)];
  gWaiter.erase(uint32_t(self));
  if (!waiter.IsNil()) ObjectMethod(waiter.Value(), kWaitForSemaphoreOperation, Arguments(0));
  return 0;
}
ArgumentWord SemaphoreRemove(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  if (gWaiter[uint32_t(self)] == Ref(a.words[0])) gWaiter.erase(uint32_t(self));
  return 0;
}
// The words the check was called with, one per call.
std::vector<uint32_t> gCheckPointers;
ArgumentWord CheckPendingSemaphore(ArgumentWord, const ArgumentWords&, uint32_t pointer) {
  gCheckPointers.push_back(pointer);
  if (gPendingReleases.empty()) return 0;
  RAMReference semaphore = gPendingReleases.front();
  gPendingReleases.pop_front();
  return semaphore.Value();
}
std::function<void()> gClockInterrupt;
void ClockInterrupt(uint32_t) {
  if (gClockInterrupt) gClockInterrupt();
}

class SchedulerTest : public ::testing::Test, protected scheduler_world::SchedulerWorld {
 protected:
  SchedulerTest() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4241), &RecordNotice);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4242), &SemaphoreFirst);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4243), &SemaphoreReleaseComplete);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4244), &CheckPendingSemaphore);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4246), &SemaphoreRemove);
    world.classes.DefineClass(kNoticedActorClass, {.precedence = {kBodyActorClass.Value(), 3, 1},
                                                   .operations = {NativeEntry(0x8f0, SystemCode(4241))}});
    world.classes.DefineClass(kSemaphoreStandIn, {.precedence = {1},
                                                .operations = {NativeEntry(0x14, SystemCode(4246)),
                                                               NativeEntry(0x1f3, SystemCode(4243)),
                                                               NativeEntry(0x1018, SystemCode(4242))}});
    IntrinsicList().SetEntry(kCheckPendingSemaphoreIntrinsic.Value(), TransitionVector{SystemCode(4244), 0});
    world.SetFixedWords(kNoticedActorClass, Actor::fieldWords);
    world.SetFixedWords(kSemaphoreStandIn, 1);
    gNotices.clear();
    gWaiter.clear();
    gPendingReleases.clear();
    gClockInterrupt = nullptr;
    gOnReleaseComplete = nullptr;
  }
  ~SchedulerTest() override {
    gClockInterrupt = nullptr;
    gOnReleaseComplete = nullptr;
    gDispatchVectorBlock[kDispatchIntrinsicSlot] = DispatcherCode::kDispatchIntrinsic;
  }

  // An actor that logs its name, yields, logs again and ends.
  RAMReference Yielder(const std::string& name, int16_t priority) {
    return NewActor(
        [this, name] {
          log.push_back(name + "1");
          ClassMethod(kSchedulerClass, kRunNextClassOperation);
          log.push_back(name + "2");
        },
        priority);
  }
  RAMReference NewSemaphore() { return world.classes.World().NewObject(kSemaphoreStandIn, 4); }
  void WaitOn(RAMReference semaphore) {
    gWaiter[semaphore.Value()] = currentActor;
    ObjectMethod(currentActor.Value(), kWaitForSemaphoreOperation, Arguments(semaphore.Value()));
  }
  void ArmAlarmIn(uint32_t milliseconds) {
    uint64_t at = Board::ClockTicks() + Board::ClockTicksForMilliseconds(milliseconds);
    Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32) & 0xFF);
    Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
    Board::WriteClockRegister(Board::kInterrupt5EnableRegister, Board::kClockAlarmBit);
  }
  void DisarmAlarm() { Board::WriteClockRegister(Board::kInterrupt5EnableRegister, 0); }
  // After a host's RunNext: control is back, every actor ended and buried.
  void ExpectAllEnded(const char* what) {
    EXPECT_TRUE(currentActor.IsNil()) << what;
    EXPECT_TRUE(ReadyList().empty()) << what;
    EXPECT_TRUE(StackArenaUsedSegments().empty()) << what;
    EXPECT_FALSE(waitingForSomeone) << what;
  }

  std::vector<std::string> log;
  // The clock alarm's entry runs the test's handler.
  TestInterrupt clockInterrupt_{kClockAlarmEntry, &ClockInterrupt};
};

using Log = std::vector<std::string>;

// --- the ready list and RunNext ---------------------------------------------------------------

TEST_F(SchedulerTest, RunNextGivesTheFirstReadyActorAndPutsTheCallerBehindItsOwnPriority) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int16_t>> actors;  // in the order they become ready
    Log expected;
  };
  const Case cases[] = {
      {"equal priorities run in the order they became ready", {{"A", 0}, {"B", 0}, {"C", 0}},
       {"A1", "B1", "C1", "A2", "B2", "C2"}},
      {"with nothing else ready RunNext returns at once", {{"A", 0}}, {"A1", "A2"}},
      {"only a lower priority ready: it runs", {{"H", 5}, {"L", -3}}, {"H1", "L1", "H2", "L2"}},
      {"a higher priority first; callers go behind their equals", {{"A", 0}, {"H", 5}, {"B", 0}},
       {"H1", "A1", "H2", "B1", "A2", "B2"}},
      {"signed priorities", {{"N", -1}, {"P", 1}}, {"P1", "N1", "P2", "N2"}},
  };
  for (const Case& c : cases) {
    log.clear();
    for (const auto& [name, priority] : c.actors) Yielder(name, priority);
    RunNextFromHost();
    EXPECT_EQ(log, c.expected) << c.what;
    ExpectAllEnded(c.what);
  }
}

TEST_F(SchedulerTest, AnActorThatCannotBeSwitchedToStaysInTheReadyListAndIsSkipped) {
  struct Case {
    const char* what;
    std::function<void(RAMReference skipped, RAMReference chosen)> hold, release;
  };
  const Case cases[] = {
      {"suspended", [](RAMReference s, RAMReference) { Actor(s).Suspend(); },
       [](RAMReference s, RAMReference) { ObjectMethod(s.Value(), kResumeOperation); }},
      {"switching disabled and not forUser",
       [](RAMReference, RAMReference u) {
         Actor(u).SetForUser(true);
         ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(1));
       },
       [](RAMReference, RAMReference) {
         ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(0));
       }},
  };
  for (const Case& c : cases) {
    log.clear();
    std::vector<RAMReference> seenReady;
    RAMReference skipped = NewActor([&] { log.push_back("skipped"); });
    RAMReference chosen = NewActor([&] {
      log.push_back("chosen");
      seenReady = ReadyList();
    });
    c.hold(skipped, chosen);
    RunNextFromHost();
    EXPECT_EQ(log, Log{"chosen"}) << c.what;
    EXPECT_EQ(seenReady, std::vector<RAMReference>{skipped}) << c.what;
    EXPECT_EQ(ReadyList(), std::vector<RAMReference>{skipped}) << c.what;
    EXPECT_EQ(Actor(skipped).Status(), kReady) << c.what;
    c.release(skipped, chosen);
    RunNextFromHost();
    EXPECT_EQ(log, (Log{"chosen", "skipped"})) << c.what;
    ExpectAllEnded(c.what);
  }
}

// A yield takes the next actor out of the ready list and puts the yielding
// one back in the same switch: the insertion must see the list as the
// removal left it, whatever is left in it.
TEST_F(SchedulerTest, AYieldingActorGoesIntoTheReadyListAsTheRemovalLeftIt) {
  struct Case {
    const char* what;
    std::vector<int16_t> others;  // B, C, ... in the order they become ready
    std::vector<int> seen;        // the ready list B finds: 0 the yielder, 1 on the others
  };
  const Case cases[] = {
      {"nobody else left: the yielder alone", {0}, {0}},
      {"an equal left: the yielder behind it", {0, 0}, {2, 0}},
      {"a lower one left: the yielder ahead of it", {0, -1}, {0, 2}},
      {"two equals left", {0, 0, 0}, {2, 3, 0}},
  };
  for (const Case& c : cases) {
    log.clear();
    std::vector<RAMReference> actors, seen;
    actors.push_back(NewActor([] { ClassMethod(kSchedulerClass, kRunNextClassOperation); }));
    for (size_t i = 0; i < c.others.size(); ++i)
      actors.push_back(NewActor([&seen, i] { if (i == 0) seen = ReadyList(); }, c.others[i]));
    RunNextFromHost();
    std::vector<RAMReference> expected;
    for (int index : c.seen) expected.push_back(actors[size_t(index)]);
    EXPECT_EQ(seen, expected) << c.what;
    ExpectAllEnded(c.what);
  }
}

// An empty ready list is written in place only where its extra part has a
// word's room; with less, the insertion grows it first.
TEST_F(SchedulerTest, AnActorPutIntoAnEmptyReadyListWithoutRoomGrowsIt) {
  for (const uint32_t room : {0u, 2u, 4u, 12u}) {
    SCOPED_TRACE(room);
    RAMReference a = NewActor([] {});
    ASSERT_EQ(Ref(ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(0))), a);
    ASSERT_TRUE(ReadyList().empty());
    Object_SetExtraSize(iScheduler, room);
    ASSERT_EQ(Object_ExtraSize(iScheduler), room);
    ASSERT_EQ(FixedListStride(iScheduler), 4u);  // known, as after any edit: the list may be edited in place
    // Back in, as a waiter that is released.
    Actor(a).SetStatus(kWaiting);
    ObjectMethod(iScheduler.Value(), kMakeReadyOperation, Arguments(a.Value()));
    EXPECT_EQ(ReadyList(), std::vector<RAMReference>{a});
    EXPECT_GE(Object_ExtraSize(iScheduler), std::max(room, 4u));
    RunNextFromHost();
    ExpectAllEnded("after the actor ran");
  }
}

TEST_F(SchedulerTest, RemoveReadyOfATargetStartsAtItsPlaceAndAnswersNilWhenItIsNotReady) {
  RAMReference a = NewActor([] {}), b = NewActor([] {}), c = NewActor([] {});
  Actor(b).Suspend();
  auto removeReady = [](RAMReference target) {
    return Ref(ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(target.Value())));
  };
  EXPECT_EQ(removeReady(b), c);  // b cannot be switched to: the next one from its place
  EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{a, b}));
  EXPECT_TRUE(removeReady(c).IsNil());  // no longer in the list
  EXPECT_EQ(removeReady(nilObject), a);
  EXPECT_TRUE(removeReady(nilObject).IsNil());
  EXPECT_EQ(ReadyList(), std::vector<RAMReference>{b});
  for (RAMReference actor : {a, b, c}) ObjectMethod(actor.Value(), kDestroyActorOperation);
  EXPECT_TRUE(ReadyList().empty());
}

// The actor a scan finds leaves the list at its first place, as Remove
// takes it out, even where the scan found it further on.
TEST_F(SchedulerTest, AnActorTakenByRemoveReadyLeavesTheReadyListAtItsFirstPlace) {
  RAMReference a = NewActor([] {}), b = NewActor([] {}), c = NewActor([] {});
  ObjectMethod(iScheduler.Value(), kAddAtOperation, Arguments(4, a.Value()));
  ASSERT_EQ(ReadyList(), (std::vector<RAMReference>{a, b, c, a}));
  Actor(c).Suspend();
  EXPECT_EQ(Ref(ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(c.Value()))), a);
  EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{b, c, a}));
  for (RAMReference actor : {a, b, c}) ObjectMethod(actor.Value(), kDestroyActorOperation);
  EXPECT_TRUE(ReadyList().empty());
}

// Remove by the actor's status: a dying or waiting actor leaves the ready
// list (that one, even when it cannot be switched to), a ready or running
// one stays; once it is out, Remove again changes nothing.
TEST_F(SchedulerTest, RemoveTakesOutOnlyADyingOrWaitingActor) {
  const struct {
    const char* what;
    ActorStatus status;
    bool suspended, out;
  } cases[] = {
      {"waiting", kWaiting, false, true}, {"waiting, cannot be switched to", kWaiting, true, true},
      {"dying", kDead, false, true},      {"ready", kReady, false, false},
      {"running", kRunning, false, false},
  };
  auto remove = [](RAMReference actor) {
    ObjectMethod(iScheduler.Value(), kSchedulerRemoveOperation, Arguments(actor.Value()));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference a = NewActor([] {}), b = NewActor([] {}), d = NewActor([] {});
    if (c.suspended) Actor(b).Suspend();
    Actor(b).SetStatus(c.status);
    remove(b);
    const std::vector<RAMReference> left = c.out ? std::vector<RAMReference>{a, d} : std::vector<RAMReference>{a, b, d};
    EXPECT_EQ(ReadyList(), left);
    if (c.status == kWaiting) {
      remove(b);
      EXPECT_EQ(ReadyList(), left) << "again";
    }
    if (c.suspended) Actor(b).Resume();
    Actor(b).SetStatus(kReady);
    for (RAMReference actor : {a, b, d}) ObjectMethod(actor.Value(), kDestroyActorOperation);
    EXPECT_TRUE(ReadyList().empty());
  }
}

TEST_F(SchedulerTest, ANewPriorityMovesOnlyThatActorEvenWhenItCannotBeSwitchedTo) {
  struct Case {
    const char* what;
    bool suspended;
  };
  for (const Case& c : {Case{"ready", false}, Case{"ready but suspended", true}}) {
    RAMReference a = NewActor([] {}), b = NewActor([] {}), d = NewActor([] {});
    if (c.suspended) Actor(a).Suspend();
    ObjectMethod(a.Value(), kSetPriorityOperation, Arguments(-1));
    EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{b, d, a})) << c.what;
    ObjectMethod(a.Value(), kSetPriorityOperation, Arguments(2));
    EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{a, b, d})) << c.what;
    for (RAMReference actor : {a, b, d}) ObjectMethod(actor.Value(), kDestroyActorOperation);
    EXPECT_TRUE(ReadyList().empty()) << c.what;
  }
}

TEST_F(SchedulerTest, CompareItemsOrdersHigherSignedPrioritiesFirst) {
  RAMReference x = NewActor([] {}), y = NewActor([] {});
  struct Case {
    int16_t px, py;
    int16_t expected;
  };
  const Case cases[] = {{5, 3, -1}, {3, 5, 1}, {2, 2, 0}, {-1, 1, 1}, {1, -1, -1}, {-32768, 32767, 1}};
  for (const Case& c : cases) {
    Actor(x).SetPriority(c.px);
    Actor(y).SetPriority(c.py);
    ArgumentWord answer = ObjectMethod(iScheduler.Value(), kSchedulerCompareItemsOperation,
                                       Arguments(1, 2, x.Value(), y.Value()));
    EXPECT_EQ(int16_t(uint16_t(answer)), c.expected) << c.px << " vs " << c.py;
  }
  for (RAMReference actor : {x, y}) ObjectMethod(actor.Value(), kDestroyActorOperation);
}

// --- registration -----------------------------------------------------------------------------

TEST_F(SchedulerTest, NotifySwitchingStateChangedVisitsTheRegisteredActorsFromTheLastToTheFirst) {
  EXPECT_TRUE(Scheduler_RegisteredActors(iScheduler).IsNil());
  ObjectMethod(iScheduler.Value(), kNotifySwitchingStateChangedOperation);  // no list yet: nothing
  RAMReference a = NewActor([] {}, 0, kNoticedActorClass);
  RAMReference b = NewActor([] {}, 0, kNoticedActorClass);
  RAMReference c = NewActor([] {}, 0, kNoticedActorClass);
  ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(1));
  EXPECT_EQ(ObjectMethod(iScheduler.Value(), kSwitchingDisabledOperation) & 0xFF, 1u);
  ObjectMethod(iScheduler.Value(), kNotifySwitchingStateChangedOperation);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{c.Value(), 1}, {b.Value(), 1}, {a.Value(), 1}};
  EXPECT_EQ(gNotices, expected);

  // Unregistered as it is destroyed; registering twice keeps one entry.
  ObjectMethod(b.Value(), kDestroyActorOperation);
  ObjectMethod(iScheduler.Value(), kRegisterActorOperation, Arguments(a.Value(), 1));
  gNotices.clear();
  ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(0));
  ObjectMethod(iScheduler.Value(), kNotifySwitchingStateChangedOperation);
  const std::vector<std::pair<uint32_t, uint32_t>> after = {{c.Value(), 0}, {a.Value(), 0}};
  EXPECT_EQ(gNotices, after);
  for (RAMReference actor : {a, c}) ObjectMethod(actor.Value(), kDestroyActorOperation);
}

// --- waiting, dozing and the host ------------------------------------------------------------

TEST_F(SchedulerTest, AWaitingActorWithNobodyReadyDozesUntilAnInterruptReadiesIt) {
  RAMReference semaphore = NewSemaphore();
  RAMReference waiter = nilObject;
  int interrupts = 0;
  const uint64_t start = Board::ClockTicks();
  uint64_t resumedAt = 0;
  // The third alarm readies it; the first two only re-arm.
  gClockInterrupt = [&] {
    if (++interrupts < 3) {
      ArmAlarmIn(20);
    } else {
      DisarmAlarm();
      ObjectMethod(waiter.Value(), kWaitForSemaphoreOperation, Arguments(0));
    }
  };
  waiter = NewActor([&] {
    log.push_back("waits");
    ArmAlarmIn(20);
    WaitOn(semaphore);
    resumedAt = Board::ClockTicks();
    log.push_back("resumed");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"waits", "resumed"}));
  EXPECT_EQ(interrupts, 3);
  EXPECT_EQ(PowerStandIn::DozeCount(), 3u);
  EXPECT_GE(resumedAt - start, Board::ClockTicksForMilliseconds(60) - 3);
  ExpectAllEnded("after the doze");
}

TEST_F(SchedulerTest, WithNothingLeftToHappenTheHostGetsControlBackAndCanResumeTheWaiter) {
  RAMReference semaphore = NewSemaphore();
  RAMReference waiter = NewActor([&] {
    log.push_back("waits");
    WaitOn(semaphore);
    log.push_back("resumed");
  });
  RunNextFromHost();  // no alarm, nothing pending: back here
  EXPECT_EQ(log, Log{"waits"});
  EXPECT_TRUE(currentActor.IsNil());
  EXPECT_EQ(Actor(waiter).Status(), kWaiting);
  EXPECT_FALSE(waitingForSomeone);
  EXPECT_FALSE(StackArenaUsedSegments().empty());  // still alive, stopped in its wait

  RunNextFromHost();  // still nobody to run: returns at once
  EXPECT_EQ(log, Log{"waits"});

  ObjectMethod(waiter.Value(), kWaitForSemaphoreOperation, Arguments(0));  // released from the host
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"waits", "resumed"}));
  ExpectAllEnded("after the release");
}

TEST_F(SchedulerTest, TheHostAskingForControlBackGetsItAtTheNextDoze) {
  RAMReference semaphore = NewSemaphore();
  int interrupts = 0;
  gClockInterrupt = [&] {
    ++interrupts;
    ArmAlarmIn(10);  // forever something to happen
    if (interrupts == 4) Scheduler_RequestHostControl();
  };
  RAMReference waiter = NewActor([&] {
    ArmAlarmIn(10);
    WaitOn(semaphore);
  });
  RunNextFromHost();
  EXPECT_EQ(interrupts, 4);
  EXPECT_EQ(Actor(waiter).Status(), kWaiting);
  DisarmAlarm();
  gClockInterrupt = nullptr;
  ObjectMethod(waiter.Value(), kDestroyActorOperation);
  EXPECT_TRUE(StackArenaUsedSegments().empty());
}

// The host's run on the virtual clock ends once no alarm falls due within
// the quiet bound: a recurring alarm (each one arms the next) is served
// while it comes inside the bound, and the first one beyond it stays armed.
TEST_F(SchedulerTest, AHostRunServesOnlyTheAlarmsDueWithinTheQuietBound) {
  struct Case {
    uint32_t everyMilliseconds;
    int served;
  };
  const uint32_t bound = kHostRunQuietMilliseconds;
  for (const Case& c : {Case{bound / 3 + 1, 2}, Case{bound / 2 - 1, 2}, Case{bound - 100, 1}, Case{bound + 5000, 0}}) {
    SCOPED_TRACE(c.everyMilliseconds);
    RAMReference semaphore = NewSemaphore();
    int interrupts = 0;
    gClockInterrupt = [&] {
      ++interrupts;
      ArmAlarmIn(c.everyMilliseconds);
    };
    RAMReference waiter = NewActor([&] { WaitOn(semaphore); });
    const uint64_t start = Board::ClockTicks();
    ArmAlarmIn(c.everyMilliseconds);
    Scheduler_RunUntilQuiet();
    EXPECT_EQ(interrupts, c.served);
    EXPECT_EQ(Actor(waiter).Status(), kWaiting);
    EXPECT_TRUE(Board::ClockAlarmArmed()) << "the next alarm stays armed";
    EXPECT_LE(Board::ClockTicks() - start, Board::ClockTicksForMilliseconds(bound));
    EXPECT_GT(Board::ClockTicks() + Board::TicksUntilClockAlarm() - start, Board::ClockTicksForMilliseconds(bound));
    // The bound was the run's own: a plain run from the host jumps to the
    // armed alarm again.
    const int before = interrupts;
    gClockInterrupt = [&] {
      ++interrupts;
      DisarmAlarm();
    };
    RunNextFromHost();
    EXPECT_EQ(interrupts, before + 1);
    gClockInterrupt = nullptr;
    ObjectMethod(waiter.Value(), kDestroyActorOperation);
    EXPECT_TRUE(StackArenaUsedSegments().empty());
  }
}

// A clock the host drives is never run on by a doze: a host run, bounded
// or not, gives control back with the clock no further on than the host's
// own time, an alarm is delivered only once the host's time has reached
// it, and the next run after that delivers it. The host's time is measured
// around each run, so a slow or loaded machine changes no outcome.
TEST_F(SchedulerTest, DrivenByTheHostTheClockIsNeverRunOnToAnAlarm) {
  using HostClock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    uint32_t dueIn;
    void (*run)();
  };
  const Case cases[] = {
      {"due soon, the quiet-bounded run", 20, &Scheduler_RunUntilQuiet},
      {"due soon, a plain run", 20, &RunNextFromHost},
      {"due beyond the quiet bound", kHostRunQuietMilliseconds + 5000, &Scheduler_RunUntilQuiet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference semaphore = NewSemaphore();
    int interrupts = 0;
    gClockInterrupt = [&] {
      ++interrupts;
      DisarmAlarm();
    };
    RAMReference waiter = NewActor([&] { WaitOn(semaphore); });
    Board::DriveClockFromHost(true);
    const uint64_t due = Board::ClockTicksForMilliseconds(c.dueIn);
    const HostClock::time_point hostStart = HostClock::now();
    const uint64_t start = Board::ClockTicks();
    ArmAlarmIn(c.dueIn);
    c.run();
    const uint64_t moved = Board::ClockTicks() - start;
    const auto hostNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - hostStart).count();
    EXPECT_LE(moved, uint64_t(hostNanoseconds) * Board::kClockTicksPerSecond / 1000000000u + 1)
        << "the clock ran ahead of the host's";
    if (interrupts != 0) {
      EXPECT_GE(moved, due) << "delivered before its time";
    }
    if (c.dueIn < kHostRunQuietMilliseconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.dueIn + 5));
      c.run();
      EXPECT_EQ(interrupts, 1) << "delivered once the host's time has come";
    }
    Board::DriveClockFromHost(false);
    DisarmAlarm();
    gClockInterrupt = nullptr;
    EXPECT_EQ(Actor(waiter).Status(), kWaiting);
    ObjectMethod(waiter.Value(), kDestroyActorOperation);
    EXPECT_TRUE(StackArenaUsedSegments().empty());
  }
}

TEST_F(SchedulerTest, AReleaseRecordedAtInterruptLevelForTheCurrentActorLetsItGoOnWithoutASwitch) {
  RAMReference semaphore = NewSemaphore();
  RAMReference released = nilObject;
  NewActor([&] {
    log.push_back("W1");
    gPendingReleases.push_back(semaphore);  // as an interrupt handler would
    WaitOn(semaphore);
    log.push_back("W2");
  });
  NewActor([&] { log.push_back("R"); });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"W1", "W2", "R"}));
  ExpectAllEnded("after the release");

  // The intrinsic on its own, without a scheduler: the waiter is made ready.
  RAMReference other = NewActor([] {});
  ObjectMethod(other.Value(), kWaitForSemaphoreOperation, Arguments(semaphore.Value()));
  gWaiter[semaphore.Value()] = other;
  gPendingReleases.push_back(semaphore);
  released = Ref(Intrinsic(kDispatchPendingSemaphoresIntrinsic, 0));
  EXPECT_EQ(released, other);
  EXPECT_EQ(Actor(other).Status(), kReady);
  EXPECT_EQ(ReadyList(), std::vector<RAMReference>{other});
  EXPECT_TRUE(Ref(Intrinsic(kDispatchPendingSemaphoresIntrinsic, iScheduler.Value())).IsNil());
  ObjectMethod(other.Value(), kDestroyActorOperation);
}

// Each check of the pending semaphores goes where the intrinsic table and
// slot lead at that moment: a release's sends may enter another entry, and
// a slot of someone's own is called instead of the table's entry.
TEST_F(SchedulerTest, EachCheckOfThePendingSemaphoresFollowsTheIntrinsicTableAndSlotAsTheyAreThen) {
  constexpr TransitionVector kCheck{SystemCode(4244), 0};
  const struct {
    const char* what;
    TransitionVector entry;
    CodeWord slot;
    bool newEntryAtFirstRelease;
    std::vector<uint32_t> pointers;
  } cases[] = {
      {"the usual slot and entry", kCheck, DispatcherCode::kDispatchIntrinsic, false, {0, 0, 0}},
      {"an entry entered by the first release", kCheck, DispatcherCode::kDispatchIntrinsic, true, {0, 0x55, 0x55}},
      // The table's entry does nothing: only the slot's routine finds the releases.
      {"a slot of its own", {DispatcherCode::kDoNothing, 0}, SystemCode(4244), false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    IntrinsicList().SetEntry(kCheckPendingSemaphoreIntrinsic.Value(), c.entry);
    gDispatchVectorBlock[kDispatchIntrinsicSlot] = c.slot;
    gOnReleaseComplete = [&c] {
      if (c.newEntryAtFirstRelease)
        IntrinsicList().SetEntry(kCheckPendingSemaphoreIntrinsic.Value(), TransitionVector{SystemCode(4244), 0x55});
    };
    gCheckPointers.clear();
    // Two releases without waiters: three checks, the last finding none.
    gPendingReleases = {NewSemaphore(), NewSemaphore()};
    DispatcherRecord() = {0x7777, 0x7777};
    EXPECT_TRUE(Scheduler_DispatchPendingSemaphores(iScheduler).IsNil()) << c.what;
    EXPECT_TRUE(gPendingReleases.empty()) << c.what;
    EXPECT_EQ(gCheckPointers, c.pointers) << c.what;
    // What the dispatcher's intrinsic call leaves.
    EXPECT_EQ(DispatcherRecord().operationSelector, kCheckPendingSemaphoreIntrinsic.Value()) << c.what;
    EXPECT_EQ(DispatcherRecord().startingClass, 0u) << c.what;
  }
  gOnReleaseComplete = nullptr;
  gDispatchVectorBlock[kDispatchIntrinsicSlot] = DispatcherCode::kDispatchIntrinsic;
  IntrinsicList().SetEntry(kCheckPendingSemaphoreIntrinsic.Value(), kCheck);
}

// --- the ready list's own routines and what overrides them -------------------------------------

constexpr ClassNumber kOverridingSchedulerClass{1388};

// Putting an actor into the ready list (MakeReady) and taking it out
// (RemoveReady) are chains of the list's sends; an override or a patch of
// any one of them is reached, even right after the scheduler's own class
// took the same way in the same dispatch epoch.
TEST_F(SchedulerTest, EverySendOfTheReadyListsEditsReachesAnOverrideOrAPatch) {
  using namespace noting_forwarder;
  Install(kSchedulerClass);
  const struct {
    OperationNumber send;
    bool inRemoval, inInsertion;
  } cases[] = {
      {kCountOperation, true, true},             {list_support::kAtOperationNumber, true, false},
      {kSearchOperation, true, false},           {kFindAfterOperation, true, false},
      {kFindElementAfterOperation, true, false}, {kRemoveAtOperation, true, false},
      {kReplaceElementsAtOperation, true, true}, {kAddToOperation, false, true},
      {kAddSortedOperation, false, true},        {kAddAtOperation, false, true},
      {kAddElementAtOperation, false, true},
  };
  const std::vector<uint32_t> precedence = SubclassPrecedence(kSchedulerClass);
  const RAMReference systemScheduler = iScheduler;
  auto removeReady = [] { return Ref(ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(0))); };
  // Back into the ready list, as a waiter that is released.
  auto makeReadyAgain = [](RAMReference actor) {
    Actor(actor).SetStatus(kWaiting);
    ObjectMethod(iScheduler.Value(), kMakeReadyOperation, Arguments(actor.Value()));
  };
  auto destroy = [](std::initializer_list<RAMReference> actors) {
    for (RAMReference actor : actors) ObjectMethod(actor.Value(), kDestroyActorOperation);
  };
  for (const bool patch : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(patch ? "patched " : "overridden ") + std::to_string(c.send.Value()));
      RAMReference overriding = systemScheduler;
      if (!patch) {
        world.classes.DefineClass(kOverridingSchedulerClass,
                                  {.precedence = precedence,
                                   .operations = {NativeEntry(c.send.Value(), kCode)}});
        world.SetFixedWords(kOverridingSchedulerClass, SchedulerFields::fieldWords);
        overriding = Ref(ClassMethod(kOverridingSchedulerClass, kNewClassOperation, Arguments(0)));
      }
      // The scheduler's own class first, in the epoch of what follows.
      iScheduler = systemScheduler;
      RAMReference first = NewActor([] {});
      ASSERT_EQ(removeReady(), first);
      makeReadyAgain(first);
      ASSERT_EQ(removeReady(), first);
      destroy({first});
      if (patch) InstallObjectMethodPatch(kSchedulerClass, c.send, kCode);
      gForwardFrom = patch ? kSchedulerClass : kOverridingSchedulerClass;
      iScheduler = overriding;
      RAMReference a = NewActor([] {}), b = NewActor([] {});
      gForwarded.clear();
      EXPECT_EQ(removeReady(), a);
      EXPECT_EQ(Reached(c.send), c.inRemoval) << "taking out";
      gForwarded.clear();
      makeReadyAgain(a);
      EXPECT_EQ(Reached(c.send), c.inInsertion) << "putting in";
      EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{b, a}));
      // Remove's own search for one waiting actor: the chain without the scan.
      Actor(b).SetStatus(kWaiting);
      gForwarded.clear();
      ObjectMethod(iScheduler.Value(), kSchedulerRemoveOperation, Arguments(b.Value()));
      EXPECT_EQ(Reached(c.send), c.inRemoval && c.send != list_support::kAtOperationNumber) << "taking out a waiting one";
      EXPECT_EQ(ReadyList(), (std::vector<RAMReference>{a}));
      destroy({a, b});
      EXPECT_TRUE(ReadyList().empty());
      // A yield through RunNext: the switch takes the other actor out and
      // puts the yielding one in, and the other notes what that reached.
      bool reachedInYield = false;
      NewActor([] {
        gForwarded.clear();
        ClassMethod(kSchedulerClass, kRunNextClassOperation);
      });
      NewActor([&reachedInYield, &c] { reachedInYield = Reached(c.send); });
      RunNextFromHost();
      EXPECT_EQ(reachedInYield, c.inRemoval || c.inInsertion) << "a yield";
      EXPECT_TRUE(ReadyList().empty());
    }
  }
  iScheduler = systemScheduler;
}

// The busy cursor that sorted insertion drives, made to run one piece of
// work the first time it is driven.
std::function<void()> gOnFirstBusyCursor;
ArgumentWord BusyCursorOnce(ArgumentWord, const ArgumentWords&, uint32_t) {
  if (std::function<void()> work = std::exchange(gOnFirstBusyCursor, nullptr)) work();
  return 0;
}

TEST_F(SchedulerTest, AnInsertionWhoseSearchChangesTheReadyListKeepsEveryActorInIt) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4248), &BusyCursorOnce);
  auto toWaiting = [](RAMReference actor) {
    Actor(actor).SetStatus(kWaiting);
    ObjectMethod(iScheduler.Value(), kSchedulerRemoveOperation, Arguments(actor.Value()));
  };
  auto makeReadyAgain = [](RAMReference actor) {
    Actor(actor).SetStatus(kWaiting);
    ObjectMethod(iScheduler.Value(), kMakeReadyOperation, Arguments(actor.Value()));
  };
  const struct {
    const char* what;
    bool searchChangesTheList;
    std::vector<int> expected;  // indexes into a, b, c, d
  } cases[] = {
      // The search's bound is the count before it: a goes in after b and c,
      // ahead of d, which the search itself made ready.
      {"an actor made ready while the place is searched for", true, {1, 2, 0, 3}},
      {"nothing happening during the search", false, {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference actors[] = {NewActor([] {}), NewActor([] {}), NewActor([] {}), NewActor([] {})};
    toWaiting(actors[3]);
    ASSERT_EQ(Ref(ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(0))), actors[0]);
    ASSERT_EQ(ReadyList(), (std::vector<RAMReference>{actors[1], actors[2]}));
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{SystemCode(4248), 0});
    if (c.searchChangesTheList) gOnFirstBusyCursor = [&] { makeReadyAgain(actors[3]); };
    makeReadyAgain(actors[0]);
    const TransitionVector quiet{scheduler_world::kNoBusyCursorCode, 0};
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), quiet);
    gOnFirstBusyCursor = nullptr;
    std::vector<RAMReference> expected;
    for (int index : c.expected) expected.push_back(actors[index]);
    EXPECT_EQ(ReadyList(), expected);
    for (RAMReference actor : actors) ObjectMethod(actor.Value(), kDestroyActorOperation);
    EXPECT_TRUE(ReadyList().empty());
  }
}

// --- failures, enabling, debug checks ----------------------------------------------------------

TEST_F(SchedulerTest, AFailSoonFailureIsRaisedInTheWaitingActorWhenItResumes) {
  RAMReference semaphore = NewSemaphore();
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference caught = nilObject;
  RAMReference victim = NewActor([&] {
    caught = Try([&] { WaitOn(semaphore); });
    log.push_back(caught.IsNil() ? "victim resumed" : "victim failed");
  });
  NewActor([&] {
    log.push_back("failing");
    Intrinsic(kFailSoonIntrinsic, victim.Value(), Arguments(exception.Value()));
    log.push_back("failer goes on");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"failing", "victim failed", "failer goes on"}));
  EXPECT_EQ(caught, exception);
  EXPECT_EQ(failQueueCount, 0u);
  ExpectAllEnded("after the failure");
}

TEST_F(SchedulerTest, EnabledAndSetEnabled) {
  EXPECT_EQ(ObjectMethod(iScheduler.Value(), kSchedulerEnabledOperation) & 0xFF, 0u);  // no current actor
  ArgumentWord inActor = 0, whileAsleep = 1;
  RAMReference failure = nilObject;
  NewActor([&] {
    inActor = ObjectMethod(iScheduler.Value(), kSchedulerEnabledOperation) & 0xFF;
    sleepState = 2;
    whileAsleep = ObjectMethod(iScheduler.Value(), kSchedulerEnabledOperation) & 0xFF;
    sleepState = 0;
    failure = Try([] { ObjectMethod(iScheduler.Value(), kSchedulerSetEnabledOperation, Arguments(0)); });
  });
  // Switching starts from the host as from the boot stack.
  ObjectMethod(iScheduler.Value(), kSchedulerSetEnabledOperation, Arguments(1));
  EXPECT_EQ(inActor, 1u);
  EXPECT_EQ(whileAsleep, 0u);
  EXPECT_EQ(failure, iCannotUseParameters);
  ExpectAllEnded("after SetEnabled");
}

TEST_F(SchedulerTest, SwitchingInsideSystemRunSoonWorkIsReported) {
  DebuggerOutputCapture capture;
  NewActor([&] {
    runSoonFalseLevel = 1;
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
    log.push_back("A");
  });
  NewActor([&] { log.push_back("B"); });
  RunNextFromHost();
  EXPECT_EQ(capture.Output().find("switching actors inside RunSoon(false)") != std::string::npos, kSimulatorBuild)
      << capture.Output();
  EXPECT_EQ(runSoonFalseLevel, 0u);  // every switch resets it
  EXPECT_EQ(log, (Log{"B", "A"}));
}

// --- PermitInput ------------------------------------------------------------------------------

TEST_F(SchedulerTest, PermitInputYieldsOnceWithin50MillisecondsAndNotWhileSwitchingIsDisabled) {
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  struct Case {
    const char* what;
    bool disableSwitching;
    Log expected;
  };
  const Case cases[] = {
      {"twice within 50 ms: one yield", false, {"other", "P1", "P2"}},
      {"switching disabled: no yield", true, {"P1", "P2", "other"}},
  };
  for (const Case& c : cases) {
    log.clear();
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(60));
    NewActor([&] {
      if (c.disableSwitching) ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(1));
      Intrinsic(kPermitInputIntrinsic);
      log.push_back("P1");
      Board::AdvanceClock(Board::ClockTicksForMilliseconds(50));
      Intrinsic(kPermitInputIntrinsic);
      log.push_back("P2");
      ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(0));
    });
    NewActor([&] { log.push_back("other"); });
    RunNextFromHost();
    EXPECT_EQ(log, c.expected) << c.what;
    ExpectAllEnded(c.what);
  }
}

}  // namespace
