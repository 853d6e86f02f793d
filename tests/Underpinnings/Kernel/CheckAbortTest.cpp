// CheckAbort on real actors and the clock, with recording stand-ins for
// the busy cursor, the status announcement and its display object.
#include "Underpinnings/Kernel/CheckAbort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

using namespace semaphore_world;
using native_routine_table::A;

constexpr ClassNumber kTestAnnouncementClass{1396};
constexpr ClassNumber kTestDisplayClass{1397};
constexpr CodeWord kBusyCursorCode = SystemCode(5350);
constexpr CodeWord kDisplayCode = SystemCode(5351);
constexpr CodeWord kUpdateIndicatorCode = SystemCode(5352);
constexpr CodeWord kOnScreenCode = SystemCode(5353);

uint32_t gCursorDrives = 0;
std::vector<uint32_t> gIndicatorValues;
RAMReference gDisplay;
bool gOnScreen = true;

// Each test reaches the check through the intrinsic list, as a caller in the system would, and
// sees its effects only through the recording globals, lastAbortTime and abortIndicator.
class CheckAbortTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  CheckAbortTest() {
    NativeCodeTable::RegisterSystemRoutine(kBusyCursorCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gCursorDrives;
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kDisplayCode,
                                           [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gDisplay.Value(); });
    // Keeps the first argument of the operation, the indicator's new value, so a test sees both
    // how often it was sent and what was sent.
    NativeCodeTable::RegisterSystemRoutine(kUpdateIndicatorCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gIndicatorValues.push_back(uint32_t(a.words[0]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kOnScreenCode,
                                           [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOnScreen; });
    world.classes.DefineClass(kTestAnnouncementClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kAnnouncementDisplayOperation.Value(), kDisplayCode),
                                              NativeEntry(kUpdateStatusIndicatorOperation.Value(), kUpdateIndicatorCode)}});
    // The display answers operation 0x56 with gOnScreen, so a test can hide it without touching
    // the object.
    world.classes.DefineClass(kTestDisplayClass, {.precedence = {1}, .operations = {NativeEntry(0x56, kOnScreenCode)}});
    for (ClassNumber k : {kTestAnnouncementClass, kTestDisplayClass}) world.SetFixedWords(k, 0);
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kBusyCursorCode, 0});
    IntrinsicList().SetEntry(kCheckAbortIntrinsic.Value(), TransitionVector{kUtilities_CheckAbort, 0});
    InstallCheckAbortRoutines();
    gCursorDrives = 0;
    gIndicatorValues.clear();
    gOnScreen = true;
    gDisplay = world.AddObject(gCurrentCluster, 4, kTestDisplayClass);
    iCurrentStatusAnnouncement = world.AddObject(gCurrentCluster, 4, kTestAnnouncementClass);
  }
  // The object belongs to this test's world, so the global must not keep a reference to it past
  // the test.
  ~CheckAbortTest() override { gDisplay = nilObject; }

  static void At(uint32_t ms) { Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms)); }
  static void Check() { Intrinsic(kCheckAbortIntrinsic); }
};

TEST_F(CheckAbortTest, TheFullStepComesAtMostEveryHalfSecondAndTheCursorEveryTime) {
  struct Step {
    uint32_t at;
    bool full;
  };
  // The interval counts from the last full step and 500 ms is enough: 200499 is 499 after 200000,
  // 200500 is exactly 500. At 201000 the last full step is 201600; an unsigned difference would
  // wrap to a huge number, yet no full step may come.
  const Step steps[] = {{200000, true}, {200001, false}, {200499, false}, {200500, true},
                        {200999, false}, {201600, true}, {201000, false} /* the clock went back */};
  std::vector<uint32_t> expected;
  uint32_t drives = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    At(step.at);
    Check();
    EXPECT_EQ(gCursorDrives, ++drives);
    // The nth full step sends n, here 1, 2 and 3; a step that is not full leaves the list as it
    // was.
    if (step.full) expected.push_back(uint32_t(expected.size() + 1));
    EXPECT_EQ(gIndicatorValues, expected);
    if (step.full) {
      EXPECT_EQ(lastAbortTime, step.at);
    }
  }
}

TEST_F(CheckAbortTest, TheIndicatorWrapsAtAHundredAndWaitsForItsDisplayToBeOnScreen) {
  At(300000);
  // The first full step raises 98 to 99, the next would make 100 and gives 0 instead.
  abortIndicator = 98;
  Check();
  At(300500);
  Check();
  EXPECT_EQ(gIndicatorValues, (std::vector<uint32_t>{99, 0}));
  gOnScreen = false;
  At(301000);
  Check();
  EXPECT_EQ(gIndicatorValues.size(), 2u) << "not on screen: nothing sent";
  EXPECT_EQ(lastAbortTime, 301000u) << "the step still counts";
  // On screen again, so that the missing announcement alone keeps the value from being sent.
  gOnScreen = true;
  iCurrentStatusAnnouncement = nilObject;
  At(301500);
  Check();
  EXPECT_EQ(gIndicatorValues.size(), 2u);
  // The two steps that sent nothing did not advance the indicator either: it still holds the 0
  // sent at 300500.
  EXPECT_EQ(abortIndicator, 0u);
}

TEST_F(CheckAbortTest, TheFullStepLetsAnotherReadyActorRun) {
  std::vector<std::string> order;
  At(400000);
  NewActor([&] {
    order.push_back("long work");
    Check();  // a quarter second too soon: no switch
    order.push_back("too soon");
    At(400000);
    // Puts the last full step 1000 ms back, so the next check is a full one and gives way to the
    // other actor.
    lastAbortTime = 399000;
    Check();
    order.push_back("after");
  });
  NewActor([&] { order.push_back("other"); });
  // Set before either actor runs: the first check, at 400000, comes 100 ms after this and must not
  // switch. Without a switch in the second check, "other" would come after "after".
  lastAbortTime = 399900;
  RunNextFromHost();
  EXPECT_EQ(order, (std::vector<std::string>{"long work", "too soon", "other", "after"}));
}

}  // namespace
