// Utilities' delays and idle step on real actors, timers and semaphores,
// with a recording stand-in for the screen's Idle and for the test tools'
// starters; the random numbers by intrinsic number.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Utilities/Random.h"

namespace {

using namespace semaphore_world;

constexpr ClassNumber kTestScreenClass{1394};
constexpr ClassNumber kTestExceptionClass{1395};
constexpr CodeWord kScreenIdleCode = SystemCode(4900);

constexpr IntrinsicNumber kPermitIdle{0x35};
constexpr IntrinsicNumber kShortRandom{0x60};
constexpr IntrinsicNumber kDelayMilliseconds{0x61};
constexpr IntrinsicNumber kInclusiveRandomBetween{0x6d};
constexpr IntrinsicNumber kIdleNow{0x110};
constexpr IntrinsicNumber kReseedRandom{0x126};
constexpr IntrinsicNumber kRandomBelow{0x201};

uint32_t gScreenIdles = 0;
// What the screen answers when asked to idle: the interval until the next step, or 0 for none
// wanted. A test may also let it fail instead of answering.
std::function<uint32_t()> gScreenIdle;
std::vector<uint32_t> gStarted;  // 1 the watcher; the monkey's flags otherwise

// Counts the call before running the test's function, so an Idle that leaves through Fail is
// counted too.
ArgumentWord ScreenIdle(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gScreenIdles;
  return gScreenIdle();
}

class DelaysAndIdleTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  DelaysAndIdleTest() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    for (ClassNumber k : {kTestScreenClass, kTestExceptionClass}) world.SetFixedWords(k, 0);
    NativeCodeTable::RegisterSystemRoutine(kScreenIdleCode, &ScreenIdle);
    world.classes.DefineClass(kTestScreenClass, {.precedence = {1}, .operations = {NativeEntry(0xff1, kScreenIdleCode)}});
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    Timer_ReinitializeClass();
    Timer_ResetClass();
    IntrinsicList().SetEntry(kIdleNow.Value(), TransitionVector{SystemRoutineCode::kUtilities_IdleNow, 0});
    IntrinsicList().SetEntry(kPermitIdle.Value(), TransitionVector{SystemRoutineCode::kUtilities_PermitIdle, 0});
    gScreenIdles = 0;
    gScreenIdle = [] { return 500u; };
    gStarted.clear();
    iScreen = world.AddObject(gCurrentCluster, 4, kTestScreenClass);
    iCannotContinueProcessing = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    iCannotFindObject = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    scene = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    SetCurrentScene(nilObject);
    // The semaphore starts with no releases. Its parameter is passed as an address in an argument
    // word, so the local must still exist when the object is made.
    int32_t noReleases = 0;
    inputSemaphore = Object_NewTransient(kSemaphoreClass, ArgumentWord(reinterpret_cast<uintptr_t>(&noReleases)));
    // The watcher records 1 and the monkey its flags. A monkey started with a nonzero iteration
    // count records 0xBAD instead, which no expected list contains, so the comparison then fails.
    SetTestToolStarters([] { gStarted.push_back(1); },
                        [](uint32_t iterations, uint32_t flags) { gStarted.push_back(iterations == 0 ? flags : 0xBAD); });
  }
  // Runs the body in an actor that serves the user, as the idle step must.
  void AsUser(std::function<void()> body) {
    NewActor([body] {
      Actor(currentActor).SetForUser(true);
      body();
    });
    // The actor is run here and not merely made: callers pass bodies that write to their locals by
    // reference, and read the results as soon as this returns.
    RunNextFromHost();
  }
  RAMReference scene;
};

// The first actor takes the kept timer for 300 and waits. The second finds it guarded, waits 100
// on another timer and so wakes first. Had both shared one timer, one of the two waits would have
// been disturbed.
TEST_F(DelaysAndIdleTest, ASecondActorsDelayUsesATimerOfItsOwnAndBothWakeOnTime) {
  const uint32_t start = Now();
  uint32_t firstWoke = 0, secondWoke = 0;
  RAMReference cached;
  NewActor([&] {
    Intrinsic(kDelayMilliseconds, 300);
    firstWoke = Now() - start;
  });
  NewActor([&] {
    // This counts on the first actor having run up to its wait before the second one starts, so
    // the order in which the two are made matters.
    EXPECT_EQ(delayTimerGuard, 1);  // the first one's delay holds the kept timer
    cached = delayTimer;
    Intrinsic(kDelayMilliseconds, 100);
    secondWoke = Now() - start;
    // The second delay must not put its own timer in the kept one's place, since the first actor
    // is still waiting on that.
    EXPECT_EQ(delayTimer, cached);
  });
  RunNextFromHost();
  // With the bound below, this accepts 99 or 100: a delay may end one tick early by this clock but
  // not late.
  EXPECT_GE(secondWoke + 1, 100u);
  EXPECT_LE(secondWoke, 100u);
  EXPECT_GE(firstWoke + 1, 300u);
  EXPECT_LE(firstWoke, 300u);
  // The guard drops back to 0 when the first delay ends, but the timer object stays in delayTimer
  // for later delays.
  EXPECT_EQ(delayTimerGuard, 0);
  EXPECT_EQ(delayTimer, cached);
  EXPECT_FALSE(cached.IsNil());
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(FreeTimerCount(), 32u);
  // A later delay takes the kept timer again.
  NewActor([&] { Intrinsic(kDelayMilliseconds, 10); });
  RunNextFromHost();
  EXPECT_EQ(delayTimer, cached);
}

TEST_F(DelaysAndIdleTest, WithoutASchedulerADelayWaitsOnTheClock) {
  const RAMReference scheduler = iScheduler;
  // A nil scheduler sends the delay down the path that needs no actor or timer. The checks here
  // are EXPECTs, which do not return on failure, so the scheduler is put back at the end in any
  // case.
  iScheduler = nilObject;
  const uint32_t start = Now();
  DelayMilliseconds(40);
  EXPECT_GE(Now() - start, 40u);
  EXPECT_LE(Now() - start, 41u);
  // A delay of 0 returns at once, so the upper bound of the 40 before it still holds.
  SyncDelayMilliseconds(0);
  EXPECT_LE(Now() - start, 41u);
  EXPECT_TRUE(delayTimer.IsNil());
  iScheduler = scheduler;
}

// The first step asks the screen, gets 500 and answers startedAt + 500. The second comes before
// that time, so it repeats the same answer without asking, and the count of screen idles stays at
// 1.
TEST_F(DelaysAndIdleTest, IdleStepsComeWhenTheScreenAsksAndPermitIdleBringsTheNextAtOnce) {
  std::vector<uint32_t> answers;
  uint32_t startedAt = 0;
  AsUser([&] {
    startedAt = Now();
    answers.push_back(uint32_t(Intrinsic(kIdleNow)));
    answers.push_back(uint32_t(Intrinsic(kIdleNow)));
  });
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], startedAt + 500);
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_EQ(gScreenIdles, 1u);
  const int32_t releases = Count(inputSemaphore);
  // Permitting idle forgets the due time and releases the input semaphore once. Without the reset
  // to 0 the next step would still count as too early and the screen would not be asked.
  Intrinsic(kPermitIdle);
  EXPECT_EQ(nextIdleTime, 0u);
  EXPECT_EQ(Count(inputSemaphore), releases + 1);
  gScreenIdle = [] { return 0u; };
  AsUser([&] { answers.push_back(uint32_t(Intrinsic(kIdleNow))); });
  // An interval of 0 is answered as 0 and not as the current time plus 0, so a caller can tell
  // "never" from "now".
  EXPECT_EQ(answers.back(), 0u);  // no idle wanted
  EXPECT_EQ(gScreenIdles, 2u);
}

// The trace is the idle switch's: without it an idle step, due or not,
// writes nothing, since it runs at every pass of the user actor's loop.
TEST_F(DelaysAndIdleTest, TheSimulatorLogsItsIdleDecisionsWhileItsSwitchIsOn) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "the device build logs nothing";
  // The switches as the host's settings hold them, given back however the
  // test ends.
  struct Switches {
    // Just long enough for the idle switch to be its last byte. The array is used in place:
    // setting the byte later takes effect without another call, so the destructor has to detach it
    // before it goes out of scope.
    uint8_t bytes[kLogIdleSwitch + 1] = {};
    Switches() { UseDebugSwitches(bytes, sizeof bytes); }
    ~Switches() { UseDebugSwitches(nullptr, 0); }
  } switches;
  ClearDebugLog();
  AsUser([] {
    Intrinsic(kIdleNow);
    Intrinsic(kIdleNow);
  });
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(DebugLogLines().empty()) << DebugLogLines().front();
  // The silent steps above have already set a due time 500 ahead. Clearing it makes the next step
  // a real idle, whose start and interval can then be looked for in the log.
  Intrinsic(kPermitIdle);

  switches.bytes[kLogIdleSwitch] = 1;
  char line[64];
  uint32_t startedAt = 0;
  ClearDebugLog();
  AsUser([&] {
    startedAt = Now();
    Intrinsic(kIdleNow);
    Intrinsic(kIdleNow);
  });
  std::snprintf(line, sizeof line, "starting idle at %08X", startedAt);
  EXPECT_TRUE(DebugLogContains(line));
  // The interval is logged in hexadecimal: 500 is 0x1F4.
  EXPECT_TRUE(DebugLogContains("idle interval is 000001F4"));
  std::snprintf(line, sizeof line, "next idle time is %08X", startedAt + 500);
  EXPECT_TRUE(DebugLogContains(line));
  std::snprintf(line, sizeof line, "decided not to Idle (not time until %08X)", startedAt + 500);
  EXPECT_TRUE(DebugLogContains(line));
  // This has to be checked before the screen's answer becomes 0, since the log is not cleared
  // again and the same message is expected at the end.
  EXPECT_FALSE(DebugLogContains("decided not to Idle (no need to)"));
  gScreenIdle = [] { return 0u; };
  Intrinsic(kPermitIdle);
  AsUser([] { Intrinsic(kIdleNow); });
  EXPECT_TRUE(DebugLogContains("decided not to Idle (no need to)"));
}

// When the step gives up, it answers the current time and nothing reaches the caller. The
// cannot-find-object exception is given up on only while there is no current scene; with a scene
// it passes through, as an unrelated exception does even without one.
TEST_F(DelaysAndIdleTest, TheIdleStepGivesUpOnItsTwoExceptionsAndPassesOthersOn) {
  struct Case {
    const char* name;
    RAMReference* exception;
    bool withScene;
    bool passesOn;
  };
  RAMReference other = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
  for (Case c : {Case{"cannot continue", &iCannotContinueProcessing, true, false},
                 Case{"no object, no scene", &iCannotFindObject, false, false},
                 Case{"no object, a scene", &iCannotFindObject, true, true},
                 Case{"another", &other, false, true}}) {
    SCOPED_TRACE(c.name);
    SetCurrentScene(c.withScene ? scene : nilObject);
    const RAMReference exception = *c.exception;
    gScreenIdle = [exception]() -> uint32_t { Fail(exception); };
    // The value of answer survives only if the exception leaves the idle step before the
    // assignment, which is how the cases that pass it on are told apart.
    uint32_t answer = 0xFFFFFFFF, now = 0;
    RAMReference caught;
    AsUser([&] {
      caught = Try([&] {
        now = Now();
        answer = uint32_t(Intrinsic(kIdleNow));
      });
    });
    if (c.passesOn) {
      EXPECT_EQ(caught, exception);
      EXPECT_EQ(answer, 0xFFFFFFFFu);
    } else {
      EXPECT_TRUE(caught.IsNil());
      EXPECT_EQ(answer, now);
    }
  }
}

TEST_F(DelaysAndIdleTest, TheIdleStepStartsTheRequestedTestToolOnce) {
  struct Case {
    uint32_t request;
    std::vector<uint32_t> started;
    uint32_t left;
  };
  // Request 1 starts the watcher, while 2 and 6 reach the monkey as its flags, and all three are
  // cleared. 4 is cleared though nothing starts, and 16 starts nothing and stays in place.
  for (const Case& c : {Case{1, {1}, 0}, Case{6, {6}, 0}, Case{2, {2}, 0}, Case{16, {}, 16}, Case{4, {}, 0}}) {
    SCOPED_TRACE(c.request);
    gStarted.clear();
    initiateTestTool = c.request;
    AsUser([] {
      Intrinsic(kIdleNow);
      // The second step shows that a request is used up by the first: a tool started twice would
      // be recorded twice.
      Intrinsic(kIdleNow);
    });
    EXPECT_EQ(gStarted, c.started);
    EXPECT_EQ(initiateTestTool, c.left);
  }
}

TEST_F(DelaysAndIdleTest, RandomNumbersByNumber) {
  Intrinsic(kReseedRandom, 1);
  EXPECT_EQ(gRandSeed, 1u);
  // From seed 1 the next seed is 1 * 16807, and the short random number is its low 16 bits.
  EXPECT_EQ(int16_t(Intrinsic(kShortRandom)), int16_t(16807));
  EXPECT_EQ(gRandSeed, 16807u);
  // With bounds 7 and 3 the range is empty and the first bound is the answer; equal bounds give
  // that bound. Neither draws a number, as the unchanged seed below shows.
  EXPECT_EQ(int32_t(uint32_t(Intrinsic(kInclusiveRandomBetween, 7, Arguments(3)))), 7);
  EXPECT_EQ(int32_t(uint32_t(Intrinsic(kInclusiveRandomBetween, uint32_t(-5), Arguments(uint32_t(-5))))), -5);
  EXPECT_EQ(gRandSeed, 16807u);
  EXPECT_EQ(Intrinsic(kRandomBelow, 1), 0u);
  // Seeding again makes the next draw independent of whether the call with limit 1 used one up.
  // 16807 * 16807 is 282475249, whose low byte is 241, the number expected below 256.
  Intrinsic(kReseedRandom, 16807);
  EXPECT_EQ(Intrinsic(kRandomBelow, 256), uint32_t(282475249 & 0xFF));
}

}  // namespace
