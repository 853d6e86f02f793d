// An actor that sleeps on a timer, or waits on a semaphore that a timer's
// work releases, with an interrupt arriving at each interrupt point of the
// run in turn: the arming, the access, the switches and the dozes that run
// the clock on to the alarm, the alarm's firing and the wake-up. The
// interrupt releases the semaphore the actor waits on, arms another timer,
// or wakes an actor that fails the sleeper. Whatever the point, the actor
// wakes (never left waiting off every list), each release is counted once,
// and every element goes back to the timer pool.
#include <gtest/gtest.h>

#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "SchedulerWorldFixture/PointInterrupt.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"

namespace {

using namespace semaphore_world;
using point_interrupt::PointInterrupt;

constexpr CodeWord kReleaseGateCode = SystemCode(4273);
constexpr CodeWord kReleaseGateSoonCode = SystemCode(4274);
constexpr uint32_t kSleep = 100;  // milliseconds
constexpr uint32_t kOtherTimerDelay = 50;
constexpr uint8_t kRunSoonType = 2, kInterruptType = 3;

// How the sleeper is woken: its own timer released when it fires, or a gate
// released by the work of a timer that runs soon or at interrupt level.
enum class Waking { kBlockFor, kRunSoonTimer, kInterruptTimer };
enum class Work { kReleaseSoon, kArmAnotherTimer, kArmTheTimerAgain, kFailSoon };
const char* NameOf(Work work) {
  switch (work) {
    case Work::kReleaseSoon: return "ReleaseSoon of what it waits on";
    case Work::kArmAnotherTimer: return "another timer armed";
    case Work::kArmTheTimerAgain: return "its timer armed again";
    case Work::kFailSoon: return "an actor woken to fail it";
  }
  return "?";
}

struct Shared {
  RAMReference timer, otherTimer, gate, failerGate, sleeper, failer, exception;
  // What the FailSoon found of the sleeper.
  bool sleeperExisted = false;
  bool sleeperWaited = false;
};
Shared gShared;

ArgumentWord ReleaseGate(ArgumentWord, const ArgumentWords&, uint32_t) {
  ObjectMethod(gShared.gate.Value(), kReleaseOperation);
  return 0;
}
ArgumentWord ReleaseGateSoon(ArgumentWord, const ArgumentWords&, uint32_t) {
  Semaphore_ReleaseSoon(gShared.gate);
  return 0;
}
// The failer's work, at actor level: interrupt-level code cannot fail an
// actor, it wakes one that does.
void FailSleeper() {
  gShared.sleeperExisted = ActorExists(gShared.sleeper);
  gShared.sleeperWaited = gShared.sleeperExisted && Actor(gShared.sleeper).Status() == kWaiting;
  Intrinsic(kFailSoonIntrinsic, gShared.sleeper.Value(), Arguments(gShared.exception.Value()));
}

class TimerInterleavingTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  TimerInterleavingTest() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the failure's class
    NativeCodeTable::RegisterSystemRoutine(kReleaseGateCode, &ReleaseGate);
    NativeCodeTable::RegisterSystemRoutine(kReleaseGateSoonCode, &ReleaseGateSoon);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    gShared = {};
    gShared.timer = NewTimer();
    gShared.otherTimer = NewTimer();
    gShared.gate = NewSemaphore(0);
    gShared.failerGate = NewSemaphore(0);
    gShared.exception = world.classes.World().NewObject(ClassNumber(600), 8);
  }
  ~TimerInterleavingTest() override { gShared = {}; }
  static RAMReference NewTimer() { return Ref(ClassMethod(kTimerClass, kNewClassOperation, Arguments(0))); }

  struct Outcome {
    bool passed = false;
    RAMReference failure;
    uint32_t wokeAfter = 0;  // milliseconds from the run's start
  };
  Outcome outcome;
  uint32_t runPoints = 0;  // the points of the run, up to the host's next turn

  static void DoWork(Waking waking, Work work, RAMReference wakes) {
    switch (work) {
      case Work::kReleaseSoon: Semaphore_ReleaseSoon(wakes); break;
      case Work::kArmAnotherTimer:
        Timer_AddTimerNow(gShared.otherTimer, Now() + kOtherTimerDelay, {}, 0, kReleaseTimer);
        break;
      case Work::kArmTheTimerAgain: {
        const uint32_t due = Now() + kOtherTimerDelay;
        switch (waking) {
          case Waking::kBlockFor: Timer_AddTimerNow(gShared.timer, due, {}, 0, kReleaseTimer); break;
          case Waking::kRunSoonTimer:
            Timer_AddTimerNow(gShared.timer, due, TransitionVector{kReleaseGateCode, 0}, 0, kRunSoonType);
            break;
          case Waking::kInterruptTimer:
            Timer_AddTimerNow(gShared.timer, due, TransitionVector{kReleaseGateSoonCode, 0}, 0, kInterruptType);
            break;
        }
        break;
      }
      case Work::kFailSoon: Semaphore_ReleaseSoon(gShared.failerGate); break;
    }
  }

  // One run from a fresh state; the work arrives at point `at` (0: none).
  void Run(Waking waking, Work work, uint32_t at) {
    const RAMReference wakes = waking == Waking::kBlockFor ? gShared.timer : gShared.gate;
    for (RAMReference semaphore : {gShared.timer, gShared.otherTimer, gShared.gate, gShared.failerGate})
      Semaphore_SetReleaseCount(semaphore, 0);
    gShared.sleeperExisted = gShared.sleeperWaited = false;
    outcome = {};
    PointInterrupt::Arm(at, [waking, work, wakes] { DoWork(waking, work, wakes); });
    const uint32_t start = Now();
    gShared.sleeper = NewActor([this, waking, start] {
      outcome.failure = Try([&] {
        switch (waking) {
          case Waking::kBlockFor: ObjectMethod(gShared.timer.Value(), kBlockForOperation, Arguments(kSleep)); break;
          case Waking::kRunSoonTimer:
            Timer_RunSoonIn(gShared.timer, kSleep, false, TransitionVector{kReleaseGateCode, 0}, 0);
            Access(gShared.gate);
            break;
          case Waking::kInterruptTimer:
            Timer_RunIn(gShared.timer, kSleep, TransitionVector{kReleaseGateSoonCode, 0}, 0);
            Access(gShared.gate);
            break;
        }
        outcome.passed = true;
      });
      outcome.wokeAfter = Now() - start;
    });
    gShared.failer = work == Work::kFailSoon ? NewActor([] {
      Access(gShared.failerGate);
      FailSleeper();
    })
                                             : nilObject;
    RunNextFromHost();
    runPoints = PointInterrupt::Points();
    // Work that arrived after the last doze, and an interrupt raised where
    // nothing more was admitted, wait for the host's next turn, as the
    // simulator's next tick gives it.
    if (PointInterrupt::Raised() && !PointInterrupt::Ran()) Board::TakeAdmittedInterrupts();
    RunNextFromHost();
    // Counting only: the failer is let go once the sleeper has ended.
    if (!gShared.failer.IsNil() && ActorExists(gShared.failer) && at == 0) {
      Release(gShared.failerGate);
      RunNextFromHost();
    }
  }
};

TEST_F(TimerInterleavingTest, AnInterruptAtAnyInterruptPointOfATimedWaitLosesNoWakeupAndNoRelease) {
  PointInterrupt points;
  const struct {
    const char* name;
    Waking waking;
  } cases[] = {
      {"BlockFor", Waking::kBlockFor},
      {"a gate opened by a timer's run-soon work", Waking::kRunSoonTimer},
      {"a gate opened by a timer's function at interrupt level", Waking::kInterruptTimer},
  };
  const uint32_t status = Board::ReadStatus();
  Board::WriteStatus(Board::kStatusInterruptEnable | kMaskSoftwareLow | kMaskIoController);
  for (const auto& c : cases) {
    for (Work work : {Work::kReleaseSoon, Work::kArmAnotherTimer, Work::kArmTheTimerAgain, Work::kFailSoon}) {
      Run(c.waking, work, 0);  // the first run also grows the lists
      Run(c.waking, work, 0);
      const uint32_t count = runPoints;
      ASSERT_GE(count, 10u) << c.name;
      ASSERT_TRUE(AllEnded()) << c.name;
      ASSERT_TRUE(outcome.passed) << c.name;
      for (uint32_t at = 1; at <= count; ++at) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(work) << " at point " << at << " of " << count);
        const RAMReference wakes = c.waking == Waking::kBlockFor ? gShared.timer : gShared.gate;
        Run(c.waking, work, at);
        ASSERT_TRUE(PointInterrupt::Ran());
        if (ActorExists(gShared.sleeper)) {
          EXPECT_FALSE(Actor(gShared.sleeper).Status() == kWaiting && Waiters(wakes).empty()) << "waits off the list";
          ADD_FAILURE() << "the sleeper did not wake (status " << Actor(gShared.sleeper).Status() << ")";
          return;
        }
        EXPECT_TRUE(AllEnded());
        EXPECT_TRUE(Waiters(wakes).empty());
        EXPECT_EQ(QueuedTimerCount(), 0u);
        EXPECT_EQ(FreeTimerCount(), kTimerQueueElements) << "an element lost";
        switch (work) {
          case Work::kReleaseSoon:
            EXPECT_TRUE(outcome.passed);
            EXPECT_LE(outcome.wokeAfter, kSleep);
            EXPECT_EQ(Count(wakes), 1) << "two releases, one access";
            break;
          case Work::kArmAnotherTimer:
            EXPECT_TRUE(outcome.passed);
            // The alarm's tick may lie a fraction of a millisecond before.
            EXPECT_GE(outcome.wokeAfter + 1, kSleep) << "woken by the other timer";
            EXPECT_LE(outcome.wokeAfter, kSleep);
            EXPECT_EQ(Count(wakes), 0);
            EXPECT_EQ(Count(gShared.otherTimer), 1) << "the other timer fired once, for nobody";
            break;
          case Work::kArmTheTimerAgain:
            // Armed again before it fired, the timer fires once, at the
            // later arming's deadline; armed again after, once more for
            // nobody.
            EXPECT_TRUE(outcome.passed);
            EXPECT_LE(outcome.wokeAfter, kSleep);
            if (outcome.wokeAfter < kSleep) {
              EXPECT_EQ(Count(wakes), 0) << "one timer, two elements";
            } else {
              EXPECT_LE(Count(wakes), 1);
              EXPECT_GE(Count(wakes), 0);
            }
            break;
          case Work::kFailSoon:
            if (!gShared.sleeperExisted) {
              EXPECT_TRUE(outcome.passed);
              EXPECT_TRUE(outcome.failure.IsNil());
              EXPECT_EQ(Count(wakes), 0);
              break;
            }
            EXPECT_EQ(outcome.failure, gShared.exception) << "the failure surfaces";
            if (gShared.sleeperWaited) {
              EXPECT_FALSE(outcome.passed);
            }
            // A sleeper failed while it waits gives its place back: its own
            // timer is stopped with it, a gate is opened for nobody.
            // Released first, it took the release with it.
            EXPECT_EQ(Count(wakes), gShared.sleeperWaited && c.waking != Waking::kBlockFor ? 1 : 0);
            break;
        }
      }
    }
  }
  Board::WriteStatus(status);
}

}  // namespace
