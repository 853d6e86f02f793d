// The zooming-box effect on a real actor and clock, with recording
// stand-ins for the canvases, the screen, the scene, the box path and the
// system object's effect setting.
#include "Underpinnings/Kernel/FillBoxToBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace semaphore_world;
using namespace fill_box_services;
using native_routine_table::A;

constexpr ClassNumber kTestCanvasClass{1396};
constexpr uint32_t kFirstCode = 5360;

// The routines below are plain function pointers and cannot capture a fixture, so the call log and
// the answers they give are kept at namespace level.
std::vector<std::string> calls;
bool effectsOn = false;
Box sceneContent;

std::string B(const Box* b) {
  return std::to_string(b->left) + "," + std::to_string(b->top) + "," + std::to_string(b->right) + "," +
         std::to_string(b->bottom);
}
// Boxes travel through the dispatcher as host addresses in argument words; this turns one back
// into a box.
const Box* BoxAt(ArgumentWord word) { return reinterpret_cast<const Box*>(word); }

struct Operation {
  uint32_t number;
  NativeRoutine routine;
};
const Operation kOperations[] = {
    {0x30, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return calls.push_back("copy " + B(BoxAt(a.words[1]))), 0; }},
    {0x1b2, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return effectsOn; }},
    {0x2a0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return calls.push_back("frame " + B(BoxAt(a.words[1])) + " pen " + std::to_string(a.words[2])), 0;
     }},
    {0x375, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return calls.push_back("dirty " + B(BoxAt(a.words[0]))), 0; }},
    {0x5a5, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return calls.push_back("erase " + B(BoxAt(a.words[1]))), 0; }},
    {0xfa0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       *reinterpret_cast<Box*>(a.words[0]) = sceneContent;
       return 0;
     }},
};

class FillBoxToBoxTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  FillBoxToBoxTest() {
    std::vector<MethodEntry> operations;
    // The six operations take codes 5360 to 5365. The two intrinsics further down use 5370 and
    // 5371, so the ranges do not meet.
    for (uint32_t i = 0; i < std::size(kOperations); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + i), kOperations[i].routine);
      operations.push_back(NativeEntry(kOperations[i].number, SystemCode(kFirstCode + i)));
    }
    // One class answers every operation in the table, so its objects can serve as canvas, screen,
    // system object and scene alike.
    world.classes.DefineClass(kTestCanvasClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTestCanvasClass, 0);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + 10), [](ArgumentWord box, A, uint32_t) -> ArgumentWord {
      return calls.push_back("path " + B(BoxAt(box))), 0;
    });
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + 11), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return calls.push_back("redraw"), 0;
    });
    IntrinsicList().SetEntry(kNewBoxPathIntrinsic.Value(), TransitionVector{SystemCode(kFirstCode + 10), 0});
    IntrinsicList().SetEntry(kRedrawNowOffscreenIntrinsic.Value(), TransitionVector{SystemCode(kFirstCode + 11), 0});
    IntrinsicList().SetEntry(kFillBoxToBoxIntrinsic.Value(), TransitionVector{kUtilities_FillBoxToBox, 0});
    InstallFillBoxToBoxRoutines();
    // The effect waits on real timers between steps, so the timer class is brought to its starting
    // state for each test.
    Timer_ReinitializeClass();
    Timer_ResetClass();
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    screenCanvas = New();
    bufferCanvas = New();
    iScreen = New();
    iSystem = New();
    calls.clear();
    effectsOn = false;
  }
  RAMReference New() { return world.AddObject(gCurrentCluster, 4, kTestCanvasClass); }

  // The effect by its intrinsic number in an actor; answers how long it took.
  uint32_t Run(Box first, Box second, bool clip, bool fill, bool frame, bool force) {
    uint32_t took = 0;
    // The effect pauses, so it has to run in an actor that the scheduler can suspend. The boxes
    // and `took` are captured by reference and live in Run until the actor has ended, which the
    // check after RunNextFromHost confirms.
    NewActor([&] {
      const uint32_t began = Now();
      Intrinsic(kFillBoxToBoxIntrinsic, ArgumentWord(&first),
                Arguments(&second, clip, ArgumentWord(0), 0, fill, frame, force));
      took = Now() - began;
    });
    RunNextFromHost();
    EXPECT_TRUE(AllEnded());
    return took;
  }
  // Keeps the logged calls that begin with `kind`, in their order; a match later in the text does
  // not count.
  static std::vector<std::string> Only(const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(kind, 0) == 0) found.push_back(call);
    return found;
  }
};

TEST_F(FillBoxToBoxTest, AFillGrowsFromTheOverlapToTheSecondBoxInSevenPacedSteps) {
  // The boxes overlap in 0 to 700. Right and bottom grow by (7000 - 700) / 7 = 900 a step: 1600
  // after the first, 4300 after the fourth, 7000 after the seventh.
  const uint32_t took = Run({0, 0, 700, 700}, {0, 0, 7000, 7000}, false, true, false, true);
  EXPECT_GE(took, 7 * kStepMilliseconds);
  EXPECT_EQ(Only("path"), (std::vector<std::string>{"path 0,0,7000,7000"}));
  const std::vector<std::string> erased = Only("erase");
  ASSERT_EQ(erased.size(), 7u);
  EXPECT_EQ(erased.front(), "erase 0,0,1600,1600");
  EXPECT_EQ(erased[3], "erase 0,0,4300,4300");
  EXPECT_EQ(erased.back(), "erase 0,0,7000,7000");
  EXPECT_EQ(Only("copy").size(), 7u);
  EXPECT_TRUE(Only("dirty").empty()) << "a fill leaves the screen as drawn";
  EXPECT_TRUE(Only("redraw").empty());
}

TEST_F(FillBoxToBoxTest, BoxesThatDoNotMeetStartFromTheFirstCentredOnTheSecond) {
  // The first box, 100 wide, is centred on 2000 and so starts as 1950 to 2050. Each edge has 950
  // to go, and 950 / 7 truncates to 135: the first step gives 1815 and 2185. Seven steps cover
  // 945, so the last box stops 5 short of the second box on every side.
  Run({0, 0, 100, 100}, {1000, 1000, 3000, 3000}, false, true, false, true);
  const std::vector<std::string> erased = Only("erase");
  ASSERT_EQ(erased.size(), 7u);
  EXPECT_EQ(erased.front(), "erase 1815,1815,2185,2185");
  EXPECT_EQ(erased.back(), "erase 1005,1005,2995,2995") << "a seventh of the change, truncated, each step";
}

TEST_F(FillBoxToBoxTest, WithoutFillItShrinksRedrawingFramingAndMarkingEachStep) {
  // Here the motion runs from the second box towards the first. In the expected frames left and
  // top gain 143 a step while right and bottom lose 713: 143 and 6287 after one step, 1001 and
  // 2009 after seven. The end is therefore near the first box, not exactly on it.
  Run({1000, 1000, 2000, 2000}, {0, 0, 7000, 7000}, false, false, true, true);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "dirty 0,0,7000,7000") << "the second box first";
  EXPECT_EQ(calls[1], "path 0,0,7000,7000");
  // Two calls precede the steps, and each step makes five. The erased, copied and dirtied box is
  // the frame drawn in by the pen's 512 on every side: 143 + 512 = 655 and 6287 - 512 = 5775. The
  // order matters, as the old picture is redrawn before the new frame goes over it.
  const std::vector<std::string> firstStep(calls.begin() + 2, calls.begin() + 7);
  EXPECT_EQ(firstStep, (std::vector<std::string>{"redraw", "frame 143,143,6287,6287 pen 512", "erase 655,655,5775,5775",
                                                 "copy 655,655,5775,5775", "dirty 655,655,5775,5775"}));
  EXPECT_EQ(Only("redraw").size(), 7u);
  EXPECT_EQ(Only("frame").back(), "frame 1001,1001,2009,2009 pen 512");
}

TEST_F(FillBoxToBoxTest, TheSceneClipsThePathWhenAsked) {
  const RAMReference scene = New();
  SetCurrentScene(scene);
  sceneContent = {0, 0, 5000, 5000};
  // With `clip` set, the path is the part of the second box inside the scene's content: 1000 to
  // 7000 cut at 5000.
  Run({0, 0, 700, 700}, {1000, 1000, 7000, 7000}, true, true, false, true);
  EXPECT_EQ(Only("path"), (std::vector<std::string>{"path 1000,1000,5000,5000"}));
}

TEST_F(FillBoxToBoxTest, TheTestModeAndTheEffectSettingKeepItStill) {
  struct Case {
    const char* what;
    uint8_t testMode;
    bool effectsOn, force;
    bool draws;
  };
  // Test mode wins over everything, even with the setting on and `force` given. Outside it, either
  // the setting or `force` is enough to draw. The last case leaves test mode at 0, so the global
  // does not silence a later test.
  for (const Case& c : {Case{"test mode", 1, true, true, false}, Case{"effects off", 0, false, false, false},
                        Case{"effects on", 0, true, false, true}, Case{"forced", 0, false, true, true}}) {
    SCOPED_TRACE(c.what);
    calls.clear();
    gFilledScreenTestMode = c.testMode;
    effectsOn = c.effectsOn;
    const uint32_t took = Run({0, 0, 700, 700}, {0, 0, 7000, 7000}, false, true, false, c.force);
    EXPECT_EQ(Only("erase").size(), c.draws ? 7u : 0u);
    if (!c.draws) {
      // A suppressed effect must return without pausing at all, so the clock shows no time passed.
      EXPECT_EQ(took, 0u);
    }
  }
}

}  // namespace
