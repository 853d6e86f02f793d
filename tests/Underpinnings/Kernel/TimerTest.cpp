// The Timer class on real semaphores and actors: a new timer's count, the
// sleep of BlockFor and BlockUntil on the virtual clock, Remove and Finalize
// stopping the timer, the operations dispatched by number, and a soak of
// actors blocking, timing out and releasing each other for simulated hours.
#include "Underpinnings/Kernel/Timer.h"

#include <gtest/gtest.h>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace semaphore_world;

constexpr CodeWord kPeriodic = SystemCode(2194);
constexpr CodeWord kCountRun = SystemCode(2195);

uint32_t gPeriodicFires = 0;
uint32_t gRunSoonRuns = 0;
uint32_t gSoakEnd = 0;
RAMReference gGate, gSecondGate;
ArgumentWord Periodic(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gPeriodicFires;
  Intrinsic(kReleaseSoonIntrinsic, gGate.Value());
  Intrinsic(kReleaseSoonIntrinsic, gSecondGate.Value());
  return int32_t(Now() - gSoakEnd) < 0 ? 5000 : 0;
}
ArgumentWord CountRun(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gRunSoonRuns;
  return 0;
}

class TimerTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  TimerTest() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the failure's class
    iSemaphoreTimeout = world.classes.World().NewObject(ClassNumber(600), 8);
    NativeCodeTable::RegisterSystemRoutine(kPeriodic, &Periodic);
    NativeCodeTable::RegisterSystemRoutine(kCountRun, &CountRun);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    gPeriodicFires = gRunSoonRuns = 0;
  }
  ~TimerTest() override { gGate = gSecondGate = nilObject; }
  static RAMReference NewTimer() { return Ref(ClassMethod(kTimerClass, kNewClassOperation, Arguments(0))); }
  static void BlockFor(RAMReference timer, uint32_t ms) { ObjectMethod(timer.Value(), kBlockForOperation, Arguments(ms)); }
};

TEST_F(TimerTest, ANewTimerHasNoReleasesAndBlockForZeroWakesAtOnceThroughTheReleaseRecordedForIt) {
  RAMReference timer = NewTimer();
  EXPECT_EQ(Count(timer), 0);
  const uint64_t start = Board::ClockTicks();
  NewActor([&] {
    log.push_back("blocks");
    BlockFor(timer, 0);
    log.push_back("woke");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"blocks", "woke"}));
  EXPECT_EQ(Board::ClockTicks(), start);  // no time had to pass
  EXPECT_EQ(Count(timer), 0);
  EXPECT_EQ(semaphorePendingSP, 0u);
  EXPECT_EQ(FreeTimerCount(), 32u);
  EXPECT_TRUE(AllEnded());
}

TEST_F(TimerTest, BlockingSleepsTheCallerUntilItsTimerFiresInDeadlineOrder) {
  struct Sleeper {
    const char* name;
    bool until;
    uint32_t ms;
  };
  const Sleeper sleepers[] = {{"a", false, 300}, {"b", true, 100}, {"c", false, 200}};
  const uint32_t start = Now();
  std::map<std::string, uint32_t> wokeAfter;
  for (const Sleeper& s : sleepers) {
    RAMReference timer = NewTimer();
    NewActor([&, timer, s] {
      if (s.until)
        ObjectMethod(timer.Value(), kBlockUntilOperation, Arguments(start + s.ms));
      else
        BlockFor(timer, s.ms);
      wokeAfter[s.name] = Now() - start;
      log.push_back(s.name);
    });
  }
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"b", "c", "a"}));
  for (const Sleeper& s : sleepers) {
    EXPECT_GE(wokeAfter[s.name] + 1, s.ms) << s.name;  // the alarm's tick may lie a fraction before
    EXPECT_LE(wokeAfter[s.name], s.ms) << s.name;
  }
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(FreeTimerCount(), 32u);
}

TEST_F(TimerTest, RemovingTheOnlyWaiterStopsTheTimerAndAnotherWaiterKeepsItRunning) {
  for (bool secondWaiter : {false, true}) {
    SCOPED_TRACE(secondWaiter);
    RAMReference timer = NewTimer();
    RAMReference sleeper = NewActor([&] { BlockFor(timer, 1000); });
    RAMReference other = secondWaiter ? NewActor([&] { Access(timer); }) : nilObject;
    Scheduler_RequestHostControl();
    RunNextFromHost();  // both waiting on the timer
    ASSERT_EQ(Waiters(timer).size(), secondWaiter ? 2u : 1u);
    ObjectMethod(timer.Value(), kTimerRemoveOperation, Arguments(sleeper.Value()));
    EXPECT_EQ(Waiters(timer).size(), secondWaiter ? 1u : 0u);
    EXPECT_EQ(QueuedTimerElement(timer).IsNil(), !secondWaiter);
    ObjectMethod(sleeper.Value(), kDestroyActorOperation);
    if (secondWaiter) {
      RunNextFromHost();  // the timer still fires and releases the other one
      EXPECT_EQ(Actor(other).Status(), kDead);
    }
    EXPECT_EQ(FreeTimerCount(), 32u);
  }
}

TEST_F(TimerTest, TheOperationsArmAndStopByNumberAndFinalizeStopsTheTimer) {
  RAMReference timer = NewTimer();
  TransitionVector periodic{kCountRun, 0};
  ObjectMethod(timer.Value(), kRunInOperation, Arguments(500, &periodic, 1));
  EXPECT_EQ(QueuedTimerElement(timer).Type(), kInterruptTimer);
  ObjectMethod(timer.Value(), kRunSoonAtOperation, Arguments(Now() + 800, 1, &periodic, 2));
  EXPECT_EQ(QueuedTimerCount(), 1u);  // the same timer: moved, not added
  EXPECT_EQ(QueuedTimerElement(timer).Type(), kRunSoonTimer);
  EXPECT_EQ(QueuedTimerElement(timer).ForUser(), 1u);
  EXPECT_EQ(QueuedTimerElement(timer).MillisecondsLo(), Now() + 800);
  ObjectMethod(timer.Value(), kStopTimerOperation);
  EXPECT_EQ(QueuedTimerCount(), 0u);
  ObjectMethod(timer.Value(), kRunAtOperation, Arguments(Now() + 50, &periodic, 3));
  ObjectMethod(timer.Value(), kRunSoonInOperation, Arguments(60, 0, &periodic, 4));
  ObjectMethod(timer.Value(), kSemaphoreFinalizeOperation);
  EXPECT_EQ(QueuedTimerCount(), 0u);
  EXPECT_EQ(FreeTimerCount(), 32u);
}

TEST_F(TimerTest, ASoakOfActorsBlockingTimingOutAndReleasingEachOtherForHoursLeavesNothingBehind) {
  constexpr uint32_t kHours = 3;
  const uint32_t start = Now();
  gSoakEnd = start + kHours * 3600 * 1000;
  int32_t none = 0;
  gGate = Ref(ClassMethod(kTimeoutSemaphoreClass, kNewClassOperation, Arguments(&none)));
  gSecondGate = Ref(ClassMethod(kSemaphoreClass, kNewClassOperation, Arguments(&none)));
  RAMReference baton = Ref(ClassMethod(kSemaphoreClass, kNewClassOperation, Arguments(&none)));
  // Objects are made here: an actor's current cluster is its own.
  RAMReference timers[4] = {NewTimer(), NewTimer(), NewTimer(), NewTimer()};
  RAMReference periodicTimer = NewTimer();
  RAMReference runSoonTimer = NewTimer();
  TransitionVector periodic{kPeriodic, 0}, countRun{kCountRun, 0};
  Timer_RunIn(periodicTimer, 5000, periodic, 0);  // opens both gates every 5 s, at interrupt level
  uint32_t passes = 0, timeouts = 0, gatePasses = 0, batonPasses = 0;
  auto running = [] { return int32_t(Now() - gSoakEnd) < 0; };
  // One waits at the gate with a timeout, and queues run-soon work by a timer.
  NewActor([&] {
    for (uint32_t round = 0; running(); ++round) {
      BlockFor(timers[0], 3000 + (round * 577) % 3000);
      Timer_RunSoonIn(runSoonTimer, 120, false, countRun, round);
      RAMReference failure = Try([&] { ObjectMethod(gGate.Value(), kAccessForOperation, Arguments(40)); });
      if (failure.IsNil()) ++passes;
      else if (failure == iSemaphoreTimeout) ++timeouts;
    }
  });
  // One waits at the second gate without a timeout.
  NewActor([&] {
    for (uint32_t round = 0; running(); ++round) {
      BlockFor(timers[1], 2000 + (round * 389) % 5000);
      Access(gSecondGate);
      ++gatePasses;
    }
  });
  // One hands a baton to another, which waits for it without a timeout; at
  // the end it lets both waiters without a timeout see the end.
  NewActor([&] {
    for (uint32_t round = 0; running(); ++round) {
      BlockFor(timers[2], 2500 + (round * 311) % 4000);
      Release(baton);
    }
    Release(baton);
    Release(gSecondGate);
  });
  NewActor([&] {
    while (running()) {
      Access(baton);
      ++batonPasses;
      BlockFor(timers[3], 1000);
    }
  });
  RunNextFromHost();
  EXPECT_GE(Now() - start, kHours * 3600 * 1000);
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(FreeTimerCount(), 32u);
  EXPECT_EQ(QueuedTimerCount(), 0u);
  EXPECT_EQ(semaphorePendingSP, 0u);
  EXPECT_TRUE(runSoonQueue.Empty());
  EXPECT_GT(passes, 100u);
  EXPECT_GT(timeouts, 100u);
  EXPECT_GT(gatePasses, 1000u);
  EXPECT_GT(batonPasses, 1000u);
  EXPECT_GE(gPeriodicFires, kHours * 3600 / 5);
  EXPECT_GT(gRunSoonRuns, 1000u);
  for (RAMReference semaphore : {gGate, gSecondGate, baton}) EXPECT_TRUE(Waiters(semaphore).empty());
}

}  // namespace
