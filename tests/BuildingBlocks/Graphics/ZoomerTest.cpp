// The zoom animation by its intrinsic on the board's clock, with recording
// stand-ins for the special-effects canvas, the screen view and the system
// object's effect setting.
#include "BuildingBlocks/Graphics/Zoomer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using native_routine_table::A;
using namespace zoom_services;

// Runs the box-to-box zoom through its intrinsic and checks the frames it draws against a computed
// path and a pace on the board's clock. One recording class plays the screen view, the system
// object and the effects canvas; the fixture registers its routines, enters the intrinsics and
// then binds the objects. The routines capture nothing, so they share namespace-scope state: tests
// set effectsOn, screenContent and effectsCanvas before a zoom and read frames after it. The
// record only grows during zooms, so a test that zooms again clears it first.
constexpr ClassNumber kStandInClass{1397};
constexpr uint32_t kFirstCode = 5850;

struct FrameCall {
  uint32_t canvas, clip;
  Box box;
  uint32_t thickness, colour, mode;
  uint32_t now;
};
std::vector<FrameCall> frames;
bool effectsOn = false;
RAMReference effectsCanvas;
Box screenContent{0, 0, 480 * 256, 320 * 256};

class ZoomerTest : public ::testing::Test {
 protected:
  ZoomerTest() {
    const std::pair<uint32_t, NativeRoutine> operations[] = {
        {kContentBoxOperation.Value(),
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           *reinterpret_cast<Box*>(a.words[0]) = screenContent;
           return 0;
         }},
        {fill_box_services::kEffectsOnOperation.Value(),
         [](ArgumentWord, A, uint32_t) -> ArgumentWord { return effectsOn; }},
        {fill_box_services::kFrameBoxOperation.Value(),
         [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
           // The box arrives as an address, so its contents are copied here and the caller's box
           // need not outlive the call.
           frames.push_back({uint32_t(self), uint32_t(a.words[0]), *reinterpret_cast<const Box*>(a.words[1]),
                             uint32_t(a.words[2]), uint32_t(a.words[3]), uint32_t(a.words[4]), Now()});
           return 0;
         }},
    };
    std::vector<MethodEntry> entries;
    // Codes run from 5850: these three rows take 5850 to 5852 and the canvas intrinsic below takes
    // 5859, which leaves room for six more rows before the two collide.
    for (uint32_t i = 0; i < std::size(operations); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + i), operations[i].second);
      entries.push_back(NativeEntry(operations[i].first, SystemCode(kFirstCode + i)));
    }
    std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kStandInClass, {.precedence = {1}, .operations = entries});
    world.SetFixedWords(kStandInClass, 0);
    // The canvas is read at call time, so a test can swap it or take it away by assigning
    // effectsCanvas, without entering the intrinsic again.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + 9), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return effectsCanvas.Value();
    });
    IntrinsicList().SetEntry(kSpecialEffectsCanvasIntrinsic.Value(), TransitionVector{SystemCode(kFirstCode + 9), 0});
    InstallZoomerRoutines();
    EnterZoomerIntrinsics(IntrinsicList());
    // The clusters come first, because New() creates its objects in transientCluster.
    gCurrentCluster = transientCluster = world.NewCluster();
    effectsCanvas = New();
    iScreen = New();
    iSystem = New();
    frames.clear();
    effectsOn = true;
  }
  ~ZoomerTest() override { effectsCanvas = nilObject; }
  static RAMReference New() { return Object_NewNear(kStandInClass, transientCluster, 0); }

  // The intrinsic; answers the milliseconds it took.
  static uint32_t Zoom(const Box& from, const Box* to, bool zoomIn, bool force) {
    const uint32_t began = Now();
    // Both values of the last word have 0x100 set and differ just in the lowest byte. A routine
    // that tested the whole word would take 0x100 as forced, and the "setting off" case would then
    // draw.
    Intrinsic(kZoomBoxToBoxIntrinsic, ArgumentWord(&from), Arguments(to, zoomIn ? 1 : 0, force ? 0x101 : 0x100));
    // Unsigned subtraction stays right over a wrap: from 0xFFFFFFC4 to 0x5A it gives 0x96, which
    // is 150.
    return Now() - began;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

// Interpolates the four edges, with 0x10000 as one. At t = 0x8000 an edge going from 40 * 256 to
// 400 * 256 gives 5120 + 51200 = 56320, which is 220 * 256. The two products are rounded
// separately; boxes are compared exactly, so rewriting this as one product could shift an edge by
// a unit.
Box FrameAt(const Box& from, const Box& to, Fixed t) {
  auto edge = [t](int32_t b, int32_t a) { return FixedMul(b, t) + FixedMul(a, 0x10000 - t); };
  return {edge(to.left, from.left), edge(to.top, from.top), edge(to.right, from.right), edge(to.bottom, from.bottom)};
}

TEST_F(ZoomerTest, SixFramesAreInvertedTwiceEachAtThePacedSteps) {
  struct Case {
    bool zoomIn;
    Fixed t[6];
  };
  const Case cases[] = {{true, {0x2F98, 0x42A2, 0x5D49, 0x8299, 0xB6D6, 0xFFF8}},
                        {false, {0x10000, 0xB6DB, 0x829C, 0x5D4B, 0x42A3, 0x2F99}}};
  const Box from{10 * 256, 20 * 256, 40 * 256, 30 * 256}, to{0, 0, 400 * 256, 300 * 256};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoomIn ? "in" : "out");
    frames.clear();
    const uint32_t took = Zoom(from, &to, c.zoomIn, false);
    // Frame i, then from frame 4 on frame i - 3 again; 4, 5 and 6 at the end.
    const uint32_t order[] = {1, 2, 3, 4, 1, 5, 2, 6, 3, 4, 5, 6};
    ASSERT_EQ(frames.size(), std::size(order));
    for (size_t k = 0; k < std::size(order); ++k) {
      SCOPED_TRACE(k);
      const FrameCall& call = frames[k];
      EXPECT_EQ(call.box, FrameAt(from, to, c.t[order[k] - 1]));
      EXPECT_EQ(call.canvas, effectsCanvas.Value());
      EXPECT_EQ(call.clip, 0u);
      EXPECT_EQ(call.thickness, 0x400u);
      EXPECT_EQ(call.colour, 0xFFFFFFFFu);
      EXPECT_EQ(call.mode, 5u);
    }
    // Each step begins 25 ms after the one before, and the end follows the
    // sixth step's wait.
    for (size_t step : {1, 2, 3}) EXPECT_GE(frames[step].now - frames[step - 1].now, kFrameMilliseconds);
    // Indices 0, 1, 2, 3, 5 and 7 begin the six steps and 9 begins the end. From the fourth step
    // on, a step draws its new frame first and then repeats an old one, so the starts lie two
    // apart.
    EXPECT_GE(frames[5].now - frames[3].now, kFrameMilliseconds);
    EXPECT_GE(frames[7].now - frames[5].now, kFrameMilliseconds);
    EXPECT_GE(frames[9].now - frames[7].now, kFrameMilliseconds);
    EXPECT_GE(took, 6 * kFrameMilliseconds);
    // With 25 ms steps the whole run takes 150 to 156 ms, one spare millisecond per step.
    EXPECT_LE(took, 6 * kFrameMilliseconds + 6);
  }
  // Zooming out the first frame is the target itself, zooming in the last
  // is within 8/65536 of it.
  EXPECT_EQ(FrameAt(from, to, 0x10000), to);
}

TEST_F(ZoomerTest, TheSettingTheForceAndTheTestModeDecideWhetherItRuns) {
  struct Case {
    const char* name;
    bool effects;
    bool force;
    uint32_t testMode;
    bool hasCanvas;
    bool runs;
  };
  const Case cases[] = {
      {"setting on", true, false, 0, true, true},
      {"setting off", false, false, 0, true, false},
      {"setting off, forced", false, true, 0, true, true},
      {"screen-fill test mode", true, true, 1, true, false},
      {"no special-effects canvas", true, true, 0, false, false},
  };
  const Box box{0, 0, 256, 256};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frames.clear();
    effectsOn = c.effects;
    gFilledScreenTestMode = uint8_t(c.testMode);
    effectsCanvas = c.hasCanvas ? New() : nilObject;
    const uint32_t took = Zoom(box, &box, true, c.force);
    EXPECT_EQ(frames.size(), c.runs ? 12u : 0u);
    if (!c.runs) {
      EXPECT_EQ(took, 0u) << "no time passes";
    }
    gFilledScreenTestMode = 0;
  }
}

TEST_F(ZoomerTest, ANilTargetIsTheScreenViewsContentBox) {
  screenContent = {256, 512, 300 * 256, 200 * 256};
  const Box from{100 * 256, 100 * 256, 110 * 256, 110 * 256};
  Zoom(from, nullptr, false, false);
  ASSERT_EQ(frames.size(), 12u);
  // Zooming out begins at t = 0x10000, so the first frame is the target without rounding and shows
  // which box was used.
  EXPECT_EQ(frames[0].box, screenContent);
  frames.clear();
  iScreen = nilObject;
  EXPECT_EQ(Zoom(from, nullptr, false, false), 0u);
  EXPECT_TRUE(frames.empty()) << "no screen view, no box to frame";
}

TEST_F(ZoomerTest, StepsStayPacedAcrossTheClocksWrap) {
  // 60 ms before the millisecond count wraps.
  const uint64_t counter = ReadClockCounter();
  // 4096 / 125 is 32.768 ticks a millisecond, so the clock is set about 1966 ticks before the
  // count reaches 2^32 ms. A zoom of 150 to 156 ms then ends some 90 ms after the wrap, which the
  // check against 0x100 below relies on.
  Board::SetClockTicks((uint64_t(1) << 32) * 4096 / 125 - 60 * 4096 / 125);
  ASSERT_GT(Now(), 0xFFFFFF00u);
  const Box box{0, 0, 256, 256};
  const uint32_t took = Zoom(box, &box, true, true);
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_LT(Now(), 0x100u) << "the clock wrapped meanwhile";
  for (size_t step : {1, 2, 3}) EXPECT_GE(frames[step].now - frames[step - 1].now, kFrameMilliseconds);
  EXPECT_GE(took, 6 * kFrameMilliseconds);
  EXPECT_LE(took, 6 * kFrameMilliseconds + 6);
  Board::SetClockTicks(counter);
}

}  // namespace
