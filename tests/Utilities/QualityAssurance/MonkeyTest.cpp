// The monkey on real actors, timers, semaphores and the input queue: a
// test actor plays the user actor's part, taking the queued touches and
// releasing them (which releases the monkey), and running the user-level
// work handed to it.
#include "Utilities/QualityAssurance/Monkey.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Input/Input.h"
#include "Input/SortedInputList.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "TestToolWorld.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Utilities/Random.h"

namespace {

using namespace test_tool_world;

struct Touch {
  Dot start, stop;
  uint32_t duration;
  bool optionKey;
  bool operator==(const Touch&) const = default;
};

class MonkeyTest : public ::testing::Test, public TestToolWorld {
 protected:
  MonkeyTest() {
    UseInputQueue();
    world.SetFixedWords(kMonkeyClass, MonkeyFields::size / 4);
  }

  // Runs the monkey with a stand-in of the user actor that takes each
  // touch, tells `onTouch` how many it has taken, releases it and runs the
  // user-level work, until the monkey has ended.
  std::vector<Touch> Play(uint32_t iterations, uint32_t flags, std::function<void(size_t)> onTouch = {}) {
    std::vector<Touch> touches;
    const RAMReference monkey = CreateMonkey(iterations, flags);
    NewActor([&, monkey] {
      Actor(currentActor).SetForUser(true);
      for (;;) {
        const RAMReference input = InputQueue_DequeueInput(iInputQueue);
        if (!input.IsNil()) {
          const Address fields = Locator::Of(input).BlockPointer();
          touches.push_back({{int32_t(Board::Load32(fields + 8)), int32_t(Board::Load32(fields + 12))},
                             {int32_t(Board::Load32(fields + 16)), int32_t(Board::Load32(fields + 20))},
                             RecordedInput_RecordedInterval(input),
                             RecordedInput_AnyOptionKey(input)});
          if (onTouch) onTouch(touches.size());
          InputQueue_ReleaseInput(iInputQueue, input);
        }
        Semaphore_CheckPendingRun(true);
        if (!ActorExists(monkey)) return;
        DelayMilliseconds(20);
      }
    });
    RunNextFromHost();
    EXPECT_TRUE(AllEnded());
    return touches;
  }
};

TEST_F(MonkeyTest, ThreeIterationsPlayExactlyThreeTouchesFromTheSeededSequence) {
  // The seed is the clock when the monkey starts; the touches of seed
  // 100006 were worked out by hand from the generator's recurrence: a tap
  // with the option key, a drag, a tap.
  At(100006);
  const std::vector<Touch> touches = Play(3, 0);
  const std::vector<Touch> expected = {
      {{6144, 64256}, {6144, 64256}, 250, true},
      {{60160, 48128}, {119808, 57856}, 1000, false},
      {{66304, 41216}, {66304, 41216}, 250, false},
  };
  EXPECT_EQ(touches, expected);
  EXPECT_EQ(initiateTestTool, 0u);
  for (const Touch& t : touches) {
    EXPECT_EQ(t.start.h % 256, 0);
    EXPECT_LT(t.start.h, 480 * 256);
    EXPECT_LT(t.start.v, 320 * 256);
  }
}

TEST_F(MonkeyTest, WithoutIterationsItPlaysUntilAskedToStop) {
  At(200000);
  const std::vector<Touch> touches = Play(0, 0, [](size_t taken) {
    if (taken == 5) initiateTestTool = kStopTestTools;
  });
  EXPECT_EQ(touches.size(), 5u);
  EXPECT_EQ(initiateTestTool, 0u) << "the monkey clears the request as it ends";
}

TEST_F(MonkeyTest, ItTakesTheUserBackToTheHomeScene) {
  const RAMReference home = New(kPlainViewClass), elsewhere = New(kPlainViewClass);
  SetCurrentScene(home);
  At(300000);
  const std::vector<Touch> touches = Play(3, kMonkeyStayHome | kMonkeyStartRequest, [&](size_t taken) {
    if (taken == 2) SetCurrentScene(elsewhere);  // the second touch opened another scene
  });
  EXPECT_EQ(touches.size(), 3u);
  EXPECT_EQ(goTos, 1u);
  EXPECT_EQ(CurrentScene(), home);
}

TEST_F(MonkeyTest, RandomSleepsAskThePowerManagerAndWakeUpLater) {
  iPower = New(kPlainViewClass);
  At(400000);
  Play(40, kMonkeyRandomSleeps);
  // One draw in twenty sleeps; forty cycles of this seed sleep at least once.
  ASSERT_FALSE(sleepRequests.empty());
  for (uint32_t powerOff : sleepRequests) EXPECT_LE(powerOff, 1u);
}

TEST_F(MonkeyTest, PoweringDownAsksForAWakeUpOnlyAfterASleepOfItsOwn) {
  iPower = New(kPlainViewClass);
  const RAMReference monkey = CreateMonkey(1, 0);
  ObjectMethod(monkey.Value(), kPoweringDownOperation);
  EXPECT_TRUE(wakeUpTimes.empty());
  const Address fields = Locator::Of(monkey).BlockPointer();
  Board::Store32(fields + MonkeyFields::powerDownModeOffset, kPowerDownModeBit);
  const uint32_t now = Now();
  ObjectMethod(monkey.Value(), kPoweringDownOperation);
  ASSERT_EQ(wakeUpTimes.size(), 1u);
  EXPECT_GE(wakeUpTimes[0].first, now + 10000);
  EXPECT_LT(wakeUpTimes[0].first, now + 15000);
  EXPECT_EQ(wakeUpTimes[0].second, 0u);
  EXPECT_EQ(Board::Load32(fields + MonkeyFields::iterationsOffset), 1u);
  Actor_DestroyActor(monkey);
}

// The power supply's emergency shutdown, as the monkey calls it.
struct ShutdownCall {
  uint32_t request;
  bool supervisor;
};
std::vector<ShutdownCall> gShutdownCalls;
constexpr CodeWord kShutdownCode = SystemCode(5386);

TEST_F(MonkeyTest, TheEmergencyShutdownComesOnceAndAsksForTheSerialWatcher) {
  gShutdownCalls.clear();
  NativeCodeTable::RegisterSystemRoutine(kShutdownCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    gShutdownCalls.push_back({initiateTestTool, !InUserMode()});
    initiateTestTool = kStopTestTools;  // the test's own: stop the monkey now
    return 0;
  });
  shutdownRoutinePtr = TransitionVector{kShutdownCode, 0};
  At(500000);
  const bool userBefore = InUserMode();
  const std::vector<Touch> touches = Play(0, kMonkeyEmergencyShutdownOnce, [](size_t taken) {
    if (taken == 300) initiateTestTool = kStopTestTools;  // a bound in case it never comes
  });
  shutdownRoutinePtr = TransitionVector{};
  ASSERT_EQ(gShutdownCalls.size(), 1u);
  EXPECT_EQ(gShutdownCalls[0].request, kStartSerialWatcher);
  EXPECT_TRUE(gShutdownCalls[0].supervisor);
  EXPECT_EQ(InUserMode(), userBefore) << "the mode is given back";
  EXPECT_LT(touches.size(), 300u);
}

TEST_F(MonkeyTest, SoundsAreRecordedFromTheProtoypeThenPlayedAndDropped) {
  iMicrophone = New(kPlainViewClass);
  iPrototypeSound = New(kPlainViewClass);
  iADPCM2bitCompression = New(kPlainViewClass);
  iADPCM4bitCompression = New(kPlainViewClass);
  const RAMReference keptSystemCluster = systemCluster;
  systemCluster = gCurrentCluster;
  At(600000);
  Play(60, kMonkeySounds);
  systemCluster = keptSystemCluster;
  ASSERT_FALSE(recordings.empty());
  for (const Recording& r : recordings) {
    EXPECT_NE(r.sound, iPrototypeSound) << "a copy is recorded";
    EXPECT_LT(r.length, 5000u);
    EXPECT_TRUE(r.compression == iADPCM2bitCompression || r.compression == iADPCM4bitCompression);
  }
  EXPECT_FALSE(soundsPlayed.empty());
  for (uint32_t played : soundsPlayed) {
    bool recorded = false;
    for (const Recording& r : recordings) recorded |= r.sound.Value() == played;
    EXPECT_TRUE(recorded);
  }
  iMicrophone = iPrototypeSound = iADPCM2bitCompression = iADPCM4bitCompression = nilObject;
}

}  // namespace
