/*
 * Runs the box-blinking intrinsic against a screen that reports its own inversions. The screen is
 * a pixel map of a watched class whose fill routine passes each fill on to the inherited one and,
 * in invert mode, logs the time and one pixel. The test compares this log with pixels read before
 * the call. Log and map are globals because the registered routine captures nothing, so the
 * fixture must reset them around every test.
 */
#include "ViewSystem/ViewFramework/Blinking.h"

#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "ViewWorld.h"

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kWatchedMapClass{1507};
constexpr CodeWord kWatchFill = SystemCode(10462);

// Each inverting fill of the screen: when it came, and the pixel of the box
// after it.
struct Inversion {
  uint32_t time;
  uint32_t pixel;
};
std::vector<Inversion> gInversions;
RAMReference gWatched;

class BlinkingTest : public ViewWorld, public ::testing::Test {
 protected:
  BlinkingTest() {
    NativeCodeTable::RegisterSystemRoutine(kWatchFill, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The inherited fill runs first, so the pixel read below already shows its effect. An
      // ordinary send to s would come back into this routine.
      const ArgumentWord result = InheritedObjectMethod(kWatchedMapClass, s, kFillBoxOperation, a);
      if (uint32_t(a.words[3]) == kInvertMode) gInversions.push_back({Now(), GetPixel(gWatched, {20 * P, 20 * P})});
      return result;
    });
    world.classes.DefineClass(kWatchedMapClass, {.precedence = {kPixelMapClass.Value(), kCanvasClass.Value(), 1},
                                                 .operations = {NativeEntry(kFillBoxOperation.Value(), kWatchFill)}});
    world.SetFixedWords(kWatchedMapClass, PixelMapFields::size / 4);
    CentreScreen();
    gWatched = Object_NewNear(kWatchedMapClass, transientCluster, 0);
    Alloc(gWatched, {0, 0, 480 * P, 320 * P}, {256, 256}, 2);
    UseScreenCanvases(gWatched);
    gInversions.clear();
  }
  ~BlinkingTest() override {
    screenCanvas = bufferCanvas = dragBufferCanvas = gWatched = nilObject;
    ResetRedrawEngine();
  }
};

TEST_F(BlinkingTest, BlinkBoxInvertsAndRestoresTheBoxEachTimeWaitingTheMillisecondsAndLeavesTheScreenAsItWas) {
  RedrawNow();
  const uint32_t before = GetPixel(screenCanvas, {20 * P, 20 * P});
  const uint32_t outside = GetPixel(screenCanvas, {100 * P, 100 * P});
  const Box box{10 * P, 10 * P, 50 * P, 40 * P};
  const uint32_t start = Now();
  Intrinsic(intrinsic_BlinkBox, HostWord(&box), Arguments(2, 100));
  ASSERT_EQ(gInversions.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    // Two blinks of 100 ms give inversions at 0, 100, 200 and 300. Steps 1 and 3 restore the
    // pixel, and the wait after the last one makes 400 in total.
    EXPECT_EQ(gInversions[i].time - start, 100 * i) << "step " << i;
    EXPECT_EQ(gInversions[i].pixel == before, i % 2 == 1) << "step " << i << ": inverted, then restored";
  }
  EXPECT_EQ(Now() - start, 400u);
  EXPECT_EQ(GetPixel(screenCanvas, {20 * P, 20 * P}), before);
  EXPECT_EQ(GetPixel(screenCanvas, {100 * P, 100 * P}), outside);
}

}  // namespace
