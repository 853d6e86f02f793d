// The door into the system on the booted simulator: power-on by the power
// command's action, the tick's conditions on the virtual clock, the pen
// path and typed keys.
#include "Environments/Windows/HostTick.h"

#include <gtest/gtest.h>

#include "Runtime/System/System.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Host/HostClock.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "TestSupport/OutputCapture.h"

namespace {

constexpr uint32_t kRSET = FourCharacterCode("RSET");

class HostTickTest : public ::testing::Test {
 protected:
  static size_t Count(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : DebugLogLines()) n += line.find(text) != std::string::npos;
    return n;
  }
  // Ticks entered RunNext only when they log their beginning.
  static size_t TicksThatRan() { return Count("FeedTheAnimals begins"); }

  SimulatorWorld world;
};

TEST_F(HostTickTest, PowerOnBootsToTheMainLoopAndNothingEntersBefore) {
  SetLogSwitchByName("logActorTimings", 1);
  FeedTheAnimals();
  HandleInputs();
  QueueHostKey('x');
  EXPECT_TRUE(DebugLogLines().empty()) << "before power-on the door is shut";

  PowerOnSimulatedDevice();
  EXPECT_TRUE(SimulatorPowerOn());
  EXPECT_FALSE(TickHeld());
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  EXPECT_TRUE(VaultIsValid());
  EXPECT_EQ(gBadKeyCount, 0u) << "the key before power-on went nowhere, not even to be rejected";
}

TEST_F(HostTickTest, TheArenaIsEmptiedAtEveryPowerOn) {
  PowerOnSimulatedDevice();
  const std::vector<StackArenaBlock> first = StackArenaFreeChain();
  const size_t used = StackArenaUsedSegments().size();
  EXPECT_GT(used, 0u);
  for (int cycle = 0; cycle < 3; ++cycle) {
    PowerOffSimulatedDevice();
    PowerOnSimulatedDevice();
    EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  }
  EXPECT_EQ(StackArenaFreeChain(), first);
  EXPECT_EQ(StackArenaUsedSegments().size(), used);
  EXPECT_EQ(PowerOnCount(), 4u);
}

TEST_F(HostTickTest, ATickRunsTheSchedulerOnlyWhenTheDoorIsOpenAndTenMillisecondsHavePassed) {
  PowerOnSimulatedDevice();
  SetLogSwitchByName("logActorTimings", 1);
  // A first tick, so that the next are timed from its end: far enough from
  // the clock's start (the boot may end within the first milliseconds) that
  // it runs.
  SimulatorWorld::PassMilliseconds(20);
  FeedTheAnimals();
  ASSERT_EQ(TicksThatRan(), 1u);
  struct Row {
    const char* what;
    uint32_t after;
    void (*before)();
    void (*after_)();
    size_t ran;
    size_t skipped;
    size_t failedChecks;
  };
  static std::atomic<bool> held{false}, release{false};
  static std::thread holder;
  static uintptr_t frame;
  const Row rows[] = {
      {"9 ms after the last tick", 9, nullptr, nullptr, 0, 1, 0},
      {"10 ms after", 10, nullptr, nullptr, 1, 0, 0},
      {"somebody inside", 20, [] { frame = EnterSimulator(0, false); }, [] { LeaveSimulator(frame, false); }, 0, 0, 0},
      {"tick held", 20, [] { SetTickHeld(true); }, [] { SetTickHeld(false); }, 0, 0, 0},
      {"power off", 20, [] { SetSimulatorPowerOn(false); }, [] { SetSimulatorPowerOn(true); }, 0, 0, 0},
      {"another thread holds the mutex", 20,
       [] {
         held = release = false;
         holder = std::thread([] {
           WaitHostMutex();
           held = true;
           while (!release) Host::SleepMilliseconds(1);
           ReleaseHostMutex();
         });
         while (!held) Host::SleepMilliseconds(1);
       },
       [] {
         release = true;
         holder.join();
       },
       0, 0, 0},
      {"the current actor not running", 20, [] { currentActor = iUserActor; }, [] { currentActor = nilObject; }, 0, 0, 1},
      {"all open again", 20, nullptr, nullptr, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SimulatorWorld::PassMilliseconds(row.after);
    ClearDebugLog();
    const size_t checks = FailedChecksReported().size();
    if (row.before) row.before();
    {
      testsupport::OutputCapture quiet;
      FeedTheAnimals();
    }
    if (row.after_) row.after_();
    EXPECT_EQ(TicksThatRan(), row.ran);
    EXPECT_EQ(Count("FeedTheAnimals skipped"), row.skipped);
    EXPECT_EQ(FailedChecksReported().size() - checks, kSimulatorBuild ? row.failedChecks : 0);
    EXPECT_EQ(NestingCount(), 0);
    EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  }
}

// The idle work the tick runs after the scheduler: a routine entered for
// IdleNow that fails its first time, with an exception the recovery takes.
int gIdleRuns = 0;
ArgumentWord IdleThatFailsOnce(ArgumentWord, const ArgumentWords&, uint32_t) {
  if (++gIdleRuns == 1) Fail(iCannotAllocateMemory);
  return 0;
}

TEST_F(HostTickTest, AFailureInTheIdleWorkIsRecoveredAndTheIdleWorkRunsAgain) {
  PowerOnSimulatedDevice();
  // The power-up leaves work to run soon (the timed events' first pass):
  // one tick runs it, so that the tick below runs nothing but the idle work.
  SimulatorWorld::PassMilliseconds(20);
  {
    testsupport::OutputCapture quiet;
    FeedTheAnimals();
  }
  constexpr CodeWord kIdleCode = SystemCode(0x0FFFFF0);
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kIdleCode, &IdleThatFailsOnce));
  IntrinsicList().SetEntry(kIdleNowIntrinsic.Value(), TransitionVector{kIdleCode, 0});
  SetLogSwitchByName("logActorTimings", 1);
  // In a boot made for the out-of-memory window the report shows the window
  // and recovery goes on (the first report of a boot would restart into it).
  ASSERT_FALSE(iSystem.IsNil());
  ObjectMethod(iSystem.Value(), kSetBootingForOutOfMemoryWindowOperation, Arguments(1u));
  gIdleRuns = 0;
  SimulatorWorld::PassMilliseconds(20);
  ClearDebugLog();
  {
    testsupport::OutputCapture quiet;
    FeedTheAnimals();
  }
  EXPECT_EQ(gIdleRuns, 2);
  EXPECT_EQ(Count("FeedTheAnimals completed IdleNow"), 1u);
  EXPECT_EQ(NestingCount(), 0);
  // The report showed the window on the screen, which permits idle time
  // (it releases the input semaphore): the loop takes that wake-up at the
  // next tick and waits for input again.
  SimulatorWorld::PassMilliseconds(20);
  {
    testsupport::OutputCapture quiet;
    FeedTheAnimals();
  }
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  NativeCodeTable::RegisterSystemRoutine(kIdleCode, nullptr);
}

TEST_F(HostTickTest, AnotherThreadsEntryWaitsUntilTheHolderLeaves) {
  PowerOnSimulatedDevice();
  WaitHostMutex();  // what the tick holds while it runs
  std::atomic<bool> entered{false};
  std::thread other([&] {
    const uintptr_t previous = EnterSimulator(1, false);
    entered = true;
    LeaveSimulator(previous, false);
  });
  Host::SleepMilliseconds(50);
  EXPECT_FALSE(entered);
  ReleaseHostMutex();
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(NestingCount(), 0);
}

TEST_F(HostTickTest, AFailureInsideAnEntryLeavesOnItsWayOut) {
  PowerOnSimulatedDevice();
  FeedTheAnimals();  // a first tick, so that the next is timed from its end
  EXPECT_THROW(
      {
        SimulatorEntry entry(false);
        EXPECT_EQ(NestingCount(), 1);
        throw std::runtime_error("failed inside");
      },
      std::runtime_error);
  EXPECT_EQ(NestingCount(), 0);
  bool free = false;
  std::thread([&] {
    free = TryEnterHostMutex();
    if (free) ReleaseHostMutex();
  }).join();
  EXPECT_TRUE(free) << "the mutex was given back";
  SimulatorWorld::PassMilliseconds(20);
  SetLogSwitchByName("logActorTimings", 1);
  ClearDebugLog();
  FeedTheAnimals();
  EXPECT_EQ(TicksThatRan(), 1u) << "the door is open again";
}

std::vector<std::pair<int32_t, int32_t>> gPresses;
RAMReference RecordPress(int32_t h, int32_t v, bool, bool) {
  gPresses.push_back({h, v});
  return nilObject;
}

TEST_F(HostTickTest, ThePenPathClampsXQueuesOnlyPressesBelowTheTopRowAndTracksOnlyWhileCaptured) {
  PowerOnSimulatedDevice();
  SetPenInputFactory(&RecordPress);
  gPresses.clear();
  SetLogSwitchByName("logActorTimings", 1);
  ClearDebugLog();
  WindowButtonDown(100, 0, Host::kLeftButtonFlag);
  EXPECT_TRUE(gPresses.empty()) << "a press on the top row queues nothing";
  EXPECT_FALSE(LivePen().down);
  WindowButtonUp(100, 0, 0);
  EXPECT_EQ(Count("HandleInputs begins"), 1u) << "the release still runs the scheduler";

  struct Row {
    int32_t x, y;
    int16_t h, v;
  } rows[] = {{-5, 10, 0, 10}, {600, 10, 479, 10}, {479, 400, 479, 400}, {12, 1, 12, 1}};
  for (const Row& row : rows) {
    gPresses.clear();
    WindowButtonDown(row.x, row.y, Host::kLeftButtonFlag);
    ASSERT_EQ(gPresses.size(), 1u);
    EXPECT_EQ(gPresses[0], std::make_pair(int32_t(row.h), int32_t(row.v)));
    EXPECT_TRUE(LivePen().down);
    WindowMouseMove(row.x + 1, row.y + 1, 0);  // button not held: not tracked
    EXPECT_EQ(LivePen().x, row.h);
    WindowMouseMove(-20, 30, Host::kLeftButtonFlag);
    EXPECT_EQ(LivePen().x, 0);
    EXPECT_EQ(LivePen().y, 30);
    WindowButtonUp(700, 31, 0);
    EXPECT_FALSE(LivePen().down);
    EXPECT_EQ(LivePen().x, 479);
    WindowMouseMove(5, 5, Host::kLeftButtonFlag);  // no longer captured
    EXPECT_EQ(LivePen().x, 479);
  }
  EXPECT_FALSE(MouseCaptured());
}

TEST_F(HostTickTest, TypedTextArrivesAsOneBatchAndHostCharactersAreTranscoded) {
  PowerOnSimulatedDevice();
  typist::InstallTypistClass();
  iCurrentTypingTarget = typist::NewTypist();
  QueueHostKey('t', false);
  QueueHostKey('a', false);
  QueueHostKey('v');
  EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{'t', 'a', 'v'}}));

  struct Row {
    uint32_t key;
    uint16_t code;
  } rows[] = {{13, 13}, {0xE9, 0x00E9}, {0x99, 0x2122}, {64801, 64801}};
  for (const Row& row : rows) {
    typist::records.typed.clear();
    QueueHostKey(row.key);
    EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{row.code}})) << row.key;
  }
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
}

}  // namespace
