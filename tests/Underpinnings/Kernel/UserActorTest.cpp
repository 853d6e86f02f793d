// The user actor on the real scheduler, semaphores and timers: its creation,
// the first try block around finishing the boot, and the main loop against
// a queue of test inputs and recording stand-ins for what it calls above
// the kernel (redraw, recovery, low memory, notices, the speaker, the idle
// step, the commits). Every test starts the actor with a RunNext from the
// host, which returns once the loop waits on the input semaphore with
// nothing left to happen.
#include "Underpinnings/Kernel/UserActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Runtime/System/SystemCodeWords.h"

namespace {

using namespace semaphore_world;

constexpr ClassNumber kTestQueueClass{1390};
constexpr ClassNumber kTestInputClass{1391};
constexpr ClassNumber kTestSpeakerClass{1392};
constexpr ClassNumber kFailureClass{1393};
constexpr uint32_t kFirst = 4860;

Log gLog;
uint32_t gLowMemoryChecks = 0;
uint32_t gBootRecoveryAnswer = 0;
std::deque<RAMReference> gQueue;
std::map<uint32_t, int> gInputNumbers;
std::map<uint32_t, std::function<void()>> gHandlers;
std::function<uint32_t()> gIdleNow;

ArgumentWord Logged(const char* what) {
  gLog.push_back(what);
  return 0;
}
int NumberOf(ArgumentWord input) { return gInputNumbers[uint32_t(input)]; }

class UserActorTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  UserActorTest() {
    gLog.clear();
    gLowMemoryChecks = gBootRecoveryAnswer = 0;
    gQueue.clear();
    gInputNumbers.clear();
    gHandlers.clear();
    // An answer of 0 names no idle time, so by default no timer is armed and the loop goes back to
    // waiting.
    gIdleNow = [] { return 0u; };
    world.SetFixedWords(kUserActorClass, Actor::fieldWords);
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kSystemClass, SystemFields::fieldWords);
    for (ClassNumber k : {kTestQueueClass, kTestInputClass, kTestSpeakerClass, kFailureClass}) world.SetFixedWords(k, 0);
    InstallStandIns();
    Timer_ReinitializeClass();
    Timer_ResetClass();
    iSystem = world.AddObject(gCurrentCluster, SystemFields::fieldWords * 4, kSystemClass);
    iInputQueue = world.AddObject(gCurrentCluster, 4, kTestQueueClass);
    iSpeaker = world.AddObject(gCurrentCluster, 4, kTestSpeakerClass);
    iBootSound = world.AddObject(gCurrentCluster, 4, kTestSpeakerClass);
    iOutOfMemoryWindow = world.AddObject(gCurrentCluster, 4, kTestSpeakerClass);
    failure = world.AddObject(gCurrentCluster, 4, kFailureClass);
    sceneA = world.AddObject(gCurrentCluster, 4, kFailureClass);
    sceneB = world.AddObject(gCurrentCluster, 4, kFailureClass);
    iCurrentScene = sceneA;
  }
  ~UserActorTest() override {
    for (uint32_t n : {31u, 33u}) NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::SystemObjectCode(n), nullptr);
    InstallCommitChangesRoutines();
  }

  static void Enter(uint32_t slot, NativeRoutine routine) {
    StandInSystemRoutine(SystemCode(kFirst + slot), routine);
  }
  static void EnterIntrinsic(IntrinsicNumber number, uint32_t slot, NativeRoutine routine) {
    Enter(slot, routine);
    IntrinsicList().SetEntry(number.Value(), TransitionVector{SystemCode(kFirst + slot), 0});
  }
  void InstallStandIns() {
    using A = const ArgumentWords&;
    EnterIntrinsic(system_services::kRedrawNowIntrinsic, 0, [](ArgumentWord, A, uint32_t) { return Logged("redraw"); });
    EnterIntrinsic(kFinishBootingIntrinsic, 1, [](ArgumentWord, A, uint32_t) { return Logged("finish booting"); });
    EnterIntrinsic(kRecoverFromIntrinsic, 2, [](ArgumentWord, A, uint32_t) { return Logged("recover"); });
    EnterIntrinsic(kCheckLowMemoryOftenIntrinsic, 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gLowMemoryChecks;
      return 0;
    });
    EnterIntrinsic(kCheckRecoveryIntrinsic, 4, [](ArgumentWord, A, uint32_t) { return Logged("check recovery"); });
    EnterIntrinsic(kBootAttemptRecoveryIntrinsic, 5, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      Logged("boot attempt recovery");
      return gBootRecoveryAnswer;
    });
    EnterIntrinsic(kSendAllNoticesIntrinsic, 6, [](ArgumentWord, A, uint32_t) { return Logged("notices"); });
    EnterIntrinsic(kIdleNowIntrinsic, 7, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      Logged("idle now");
      return gIdleNow();
    });
    // The commits, by their class operations' code words.
    StandInSystemRoutine(SystemRoutineCode::SystemObjectCode(31),
                         [](ArgumentWord, A, uint32_t) { return Logged("commit all"); });
    StandInSystemRoutine(SystemRoutineCode::SystemObjectCode(33),
                         [](ArgumentWord, A, uint32_t) { return Logged("commit often"); });
    // The input queue: DequeueInput and ReleaseInput.
    Enter(10, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      // An empty queue answers 0, the nil reference, which ends the loop's taking of inputs. An
      // input leaves the queue here, before it is dispatched.
      if (gQueue.empty()) return 0;
      RAMReference input = gQueue.front();
      gQueue.pop_front();
      return input.Value();
    });
    Enter(11, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gLog.push_back("release " + std::to_string(NumberOf(a.words[0])));
      return 0;
    });
    world.classes.DefineClass(kTestQueueClass, {.precedence = {1},
                                                .operations = {NativeEntry(kDequeueInputOperation.Value(), SystemCode(kFirst + 10)),
                                                               NativeEntry(kReleaseInputOperation.Value(), SystemCode(kFirst + 11))}});
    // An input's DispatchInput logs it, then runs its handler.
    Enter(12, [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
      // Logged before the handler runs, because a handler may fail and never come back here.
      gLog.push_back("dispatch " + std::to_string(NumberOf(self)));
      auto handler = gHandlers.find(uint32_t(self));
      if (handler != gHandlers.end()) handler->second();
      return 0;
    });
    world.classes.DefineClass(kTestInputClass,
                              {.precedence = {1}, .operations = {NativeEntry(kDispatchInputOperation.Value(), SystemCode(kFirst + 12))}});
    // The speaker's Idle, the boot sound's PlaySound, the window's Hide.
    Enter(13, [](ArgumentWord self, A, uint32_t) {
      // One class serves the speaker, the boot sound and the window, so self decides the text. A
      // call that reaches the wrong object logs an "other" entry and breaks the exact log
      // comparisons.
      return Logged(Ref(self) == iSpeaker ? "speaker idle" : "idle other");
    });
    Enter(14, [](ArgumentWord self, A, uint32_t) { return Logged(Ref(self) == iBootSound ? "boot sound" : "sound other"); });
    Enter(15, [](ArgumentWord self, A, uint32_t) {
      return Logged(Ref(self) == iOutOfMemoryWindow ? "hide out-of-memory window" : "hide other");
    });
    world.classes.DefineClass(kTestSpeakerClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kIdleOperation.Value(), SystemCode(kFirst + 13)),
                                              NativeEntry(system_services::kPlaySoundOperation.Value(), SystemCode(kFirst + 14)),
                                              NativeEntry(kHideOperation.Value(), SystemCode(kFirst + 15))}});
    world.classes.DefineClass(kFailureClass, {.precedence = {1}});
  }

  // Queues a test input with its handler (run by its DispatchInput).
  RAMReference QueueInput(int number, std::function<void()> handler = nullptr) {
    RAMReference input = world.AddObject(gCurrentCluster, 4, kTestInputClass);
    gInputNumbers[input.Value()] = number;
    if (handler) gHandlers[input.Value()] = std::move(handler);
    gQueue.push_back(input);
    return input;
  }
  // Static, so that handlers without a captured fixture can call it.
  static void ReleaseInputSemaphore() { Release(inputSemaphore); }
  // Starts the user actor and runs it until the loop waits.
  void StartUserActor() {
    CreateUserActor();
    RunNextFromHost();
    gLog.clear();
  }
  void SetSystemFlag(uint32_t offset, uint32_t mask, bool on) {
    const uint32_t word = System_Word(iSystem, offset);
    System_SetWord(iSystem, offset, on ? word | mask : word & ~mask);
  }
  // Gives log.size() when the entry is absent. An index is therefore asserted to be below the size
  // before others are compared with it: two absent entries would both give the same number.
  static size_t IndexOf(const Log& log, const std::string& what, size_t from = 0) {
    auto at = std::find(log.begin() + std::ptrdiff_t(from), log.end(), what);
    return size_t(at - log.begin());
  }
  static size_t CountOf(const Log& log, const std::string& what) { return size_t(std::count(log.begin(), log.end(), what)); }
  bool Waiting() const { return Actor(iUserActor).Status() == kWaiting && Actor(iUserActor).WaitingFor() == inputSemaphore; }

  RAMReference failure, sceneA, sceneB;
};

TEST_F(UserActorTest, CreatedReadyAsTheUserActorWithItsStackAndPriorityAndAnInputSemaphoreAtZero) {
  CreateUserActor();
  ASSERT_FALSE(iUserActor.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(iUserActor), kUserActorClass);
  Actor actor(iUserActor);
  EXPECT_EQ(actor.StackSegmentSize(), 16384u);
  EXPECT_EQ(actor.Priority(), 0);
  EXPECT_EQ(actor.Status(), kReady);
  EXPECT_EQ(ReadyList(), std::vector<RAMReference>{iUserActor});
  EXPECT_FALSE(actor.ForUser()) << "it marks itself when it starts";
  ASSERT_FALSE(inputSemaphore.IsNil());
  EXPECT_EQ(Count(inputSemaphore), 0);
}

// Both cases run on the same system object, so each sets the flags and clears the log before it
// creates its actor. The last two log entries are alike in both; the calibrated case drops the
// first redraw and the boot sound, and a nonzero recovery answer adds the commit.
TEST_F(UserActorTest, TheFirstRunFinishesTheBootThenWaitsForInput) {
  struct Case {
    const char* what;
    bool everCalibrated;
    uint32_t recoveryAttempted;
    Log expected;
  };
  const Case cases[] = {
      {"never calibrated: the boot's redraw and sound", false, 0,
       {"finish booting", "redraw", "boot sound", "hide out-of-memory window", "boot attempt recovery",
        "check recovery", "redraw"}},
      {"calibrated, a recovery attempted: a commit", true, 1,
       {"finish booting", "hide out-of-memory window", "boot attempt recovery", "commit all", "check recovery",
        "redraw"}},
  };
  for (const Case& c : cases) {
    gLog.clear();
    gBootRecoveryAnswer = c.recoveryAttempted;
    // The bit constant belongs to a single byte; the shift by 24 moves it to the top byte of the
    // 32-bit flags word that SetSystemFlag reads and writes.
    SetSystemFlag(SystemFields::flagsOffset, uint32_t(SystemFields::kEverCalibratedBit) << 24, c.everCalibrated);
    SetSystemFlag(SystemFields::flagsOffset, uint32_t(SystemFields::kBootingBit) << 24, true);
    CreateUserActor();
    RunNextFromHost();
    EXPECT_EQ(gLog, c.expected) << c.what;
    EXPECT_TRUE(Actor(iUserActor).ForUser()) << c.what;
    EXPECT_TRUE(Waiting()) << c.what;
    EXPECT_EQ(ObjectMethod(iSystem.Value(), kBootingOperation), 0u) << c.what << ": booting cleared";
  }
}

TEST_F(UserActorTest, AFailureFinishingTheBootGoesToRecoveryAndTheLoopStillStarts) {
  static RAMReference raised;
  raised = failure;
  EnterIntrinsic(kFinishBootingIntrinsic, 1, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gLog.push_back("finish booting");
    Fail(raised);
  });
  CreateUserActor();
  RunNextFromHost();
  // The failure leaves the first try block at once: the boot sound, the window's hiding and the
  // checks for recovery are skipped, and only the recovery and the loop's opening redraw follow.
  EXPECT_EQ(gLog, (Log{"finish booting", "recover", "redraw"}));
  EXPECT_TRUE(Waiting());
}

// The first release wakes the loop for a round in which the handler makes three more. One
// AccessAll takes all three together, so a single further round follows, where taking them one by
// one would give three.
TEST_F(UserActorTest, ReleasesMadeWhileItWasBusyWakeItOnce) {
  StartUserActor();
  QueueInput(1, [] {
    for (int i = 0; i < 3; ++i) ReleaseInputSemaphore();
  });
  ReleaseInputSemaphore();
  RunNextFromHost();
  EXPECT_EQ(CountOf(gLog, "commit often"), 2u) << "the round of the input, and one for its three releases";
  EXPECT_EQ(CountOf(gLog, "idle now"), 2u);
  EXPECT_TRUE(Waiting());
  // A waiting actor takes the count below zero: 0 with nothing pending, then -1 once the loop
  // waits.
  EXPECT_EQ(Count(inputSemaphore), -1) << "AccessAll took every release";
}

TEST_F(UserActorTest, ARoundDispatchesEveryInputReleasesItAndChecksLowMemoryAfterEach) {
  StartUserActor();
  QueueInput(1);
  QueueInput(2);
  ReleaseInputSemaphore();
  const uint32_t checksBefore = gLowMemoryChecks;
  RunNextFromHost();
  EXPECT_EQ(gLog, (Log{"dispatch 1", "release 1", "dispatch 2", "release 2", "commit often", "idle now"}));
  // Two inputs, the run-soon work, the scene test, the commit and the idle step.
  EXPECT_EQ(gLowMemoryChecks - checksBefore, 6u);
  EXPECT_TRUE(gQueue.empty());
  EXPECT_TRUE(Waiting());
}

// The scene change must stop the round before input 2 is taken. The one release is used up by
// then, so the loop has to return to the queue without waiting, or input 2 would stay there until
// the next release.
TEST_F(UserActorTest, AnInputArrivingDuringASceneChangeIsDispatchedOnlyAfterTheRedraw) {
  StartUserActor();
  QueueInput(1, [this] { iCurrentScene = sceneB; });
  QueueInput(2);
  ReleaseInputSemaphore();  // once, for both
  RunNextFromHost();
  const size_t second = IndexOf(gLog, "dispatch 2");
  ASSERT_LT(second, gLog.size()) << "the input left behind is still taken";
  EXPECT_LT(IndexOf(gLog, "dispatch 1"), IndexOf(gLog, "redraw"));
  EXPECT_LT(IndexOf(gLog, "redraw"), second) << "the new scene is drawn first";
  EXPECT_EQ(CountOf(gLog, "redraw"), 1u) << "only the change is redrawn";
  EXPECT_TRUE(gQueue.empty());
  EXPECT_TRUE(Waiting());
}

// One release covers both inputs, so the loop must look at the queue again after the failure. The
// order wanted is dispatch 1, recover, release 1, redraw, and then input 2: with recover at index
// 1, the release is at 2 and the redraw at 3.
TEST_F(UserActorTest, AFailureInAnInputHandlerGoesToRecoveryAndTheNextInputIsHandled) {
  StartUserActor();
  QueueInput(1, [this] { Fail(failure); });
  QueueInput(2);
  ReleaseInputSemaphore();
  RunNextFromHost();
  const size_t recovered = IndexOf(gLog, "recover");
  ASSERT_LT(recovered, gLog.size());
  EXPECT_EQ(IndexOf(gLog, "dispatch 1"), 0u);
  EXPECT_EQ(IndexOf(gLog, "release 1"), recovered + 1) << "the interrupted input is given back after the recovery";
  EXPECT_EQ(IndexOf(gLog, "redraw", recovered), recovered + 2) << "the loop starts again with a redraw";
  EXPECT_LT(recovered, IndexOf(gLog, "dispatch 2"));
  EXPECT_LT(IndexOf(gLog, "dispatch 2"), IndexOf(gLog, "release 2"));
  EXPECT_TRUE(Waiting());
}

TEST_F(UserActorTest, WithAPriorityOneActorReadyItNeitherCommitsNorArmsTheIdleTimerThatRound) {
  RAMReference gate = NewSemaphore(0);
  // Stops at the gate during StartUserActor and is not ready until input 1's handler opens it, in
  // the middle of the user actor's round.
  NewActor(
      [&] {
        Access(gate);
        gLog.push_back("priority 1 runs");
      },
      1);
  StartUserActor();
  // An idle time, once: a loop that asks for it again and again would
  // never let the host have control back.
  gIdleNow = [asked = false]() mutable {
    const bool first = !asked;
    asked = true;
    return first ? Now() + 1000 : 0u;
  };
  QueueInput(1, [&] { Release(gate); });
  ReleaseInputSemaphore();
  RunNextFromHost();
  // "commit often" and "idle now" are missing because another actor is ready. That actor still
  // runs last: the user actor, at priority 0, finishes its round and waits first.
  EXPECT_EQ(gLog, (Log{"dispatch 1", "release 1", "check recovery", "speaker idle", "notices", "redraw",
                       "priority 1 runs"}));
  EXPECT_EQ(idleTimerActive, 0);
  EXPECT_EQ(FreeTimerCount(), kTimerQueueElements);
  EXPECT_TRUE(Waiting());
}

TEST_F(UserActorTest, TheIdleTimerIsArmedForTheEarliestIdleTimeOnlyAndWakesTheLoop) {
  struct Seen {
    uint8_t active;
    uint32_t armedFor;
    uint32_t now;
  };
  static std::vector<Seen> seen;
  seen.clear();
  StartUserActor();
  // Each idle step records what the previous one left; the first two ask
  // for another round at once.
  gIdleNow = [] {
    static const uint32_t kAnswers[] = {200000, 300000, 150000};
    // Recorded before the answer is given, so each entry shows what the previous answer did.
    // Answer 200000 arms the timer, 300000 leaves it at 200000, and 150000 moves it earlier; the
    // timer then fires, and the fourth step finds the flag clear.
    seen.push_back({idleTimerActive, idleTimerTime, Now()});
    const size_t call = seen.size();
    // Another round without the timer: the release is already there when the loop comes to wait.
    // The third call makes none, so only the timer can cause the fourth.
    if (call <= 2) ReleaseInputSemaphore();
    return call <= 3 ? kAnswers[call - 1] : 0u;
  };
  ReleaseInputSemaphore();
  RunNextFromHost();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].active, 1);
  EXPECT_EQ(seen[1].armedFor, 200000u);
  EXPECT_EQ(seen[2].active, 1);
  EXPECT_EQ(seen[2].armedFor, 200000u) << "a later idle time does not re-arm";
  EXPECT_EQ(seen[3].active, 0) << "the timer fired and cleared the flag";
  EXPECT_EQ(seen[3].armedFor, 150000u) << "an earlier one does";
  EXPECT_GE(seen[3].now, 150000u);
  EXPECT_LT(seen[3].now, 200000u) << "woken at the earlier time";
  EXPECT_EQ(FreeTimerCount(), kTimerQueueElements) << "nothing left armed";
  EXPECT_TRUE(Waiting());

  // Set by hand, since the run above left the flag at 0 and the reset would have nothing to show.
  idleTimerActive = 1;
  ClassMethod(kUserActorClass, kUserActorResetClassOperation);
  EXPECT_EQ(idleTimerActive, 0) << "ResetClass clears the flag";
}

TEST_F(UserActorTest, WhileTheSystemIsOutOfMemorySwitchingIsDisabled) {
  // Set before the start, because the loop looks at the flag when it starts. Clearing it later
  // takes effect through the failure below, which makes the loop start again.
  SetSystemFlag(SystemFields::memoryFlagsOffset, SystemFields::kOutOfMemoryMask, true);
  StartUserActor();
  EXPECT_TRUE(Scheduler_SwitchingDisabled(iScheduler));
  // Recovered from the shortage: the next start of the loop, after a
  // failure, lets every actor run again.
  SetSystemFlag(SystemFields::memoryFlagsOffset, SystemFields::kOutOfMemoryMask, false);
  QueueInput(1, [this] { Fail(failure); });
  ReleaseInputSemaphore();
  RunNextFromHost();
  EXPECT_EQ(CountOf(gLog, "recover"), 1u);
  EXPECT_FALSE(Scheduler_SwitchingDisabled(iScheduler));
  EXPECT_TRUE(Waiting());
}

}  // namespace
