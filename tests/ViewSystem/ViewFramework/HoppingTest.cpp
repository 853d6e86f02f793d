#include "ViewSystem/ViewFramework/Hopping.h"

#include <gtest/gtest.h>

#include <vector>

#include "Underpinnings/Kernel/Ticks.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewWorld.h"

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kWatchedViewClass{1508};
constexpr CodeWord kWatchSetOrigin = SystemCode(10463), kWatchPutAway = SystemCode(10464);

// Each place the hop sets: where, when, and how many redraws the screen
// had finished by then.
struct Placed {
  Dot origin;
  uint32_t time;
  uint32_t redraws;
};
std::vector<Placed> gPlaced;
std::vector<RAMReference> gPutAway;
RAMReference gScreen;

class HoppingTest : public ViewWorld, public ::testing::Test {
 protected:
  HoppingTest() {
    NativeCodeTable::RegisterSystemRoutine(kWatchSetOrigin, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gPlaced.push_back({*reinterpret_cast<const Dot*>(uintptr_t(a.words[0])), Now(), Screen_RedrawCount(gScreen)});
      return InheritedObjectMethod(kWatchedViewClass, s, operation_SetOrigin, a);
    });
    NativeCodeTable::RegisterSystemRoutine(kWatchPutAway, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gPutAway.push_back(RAMReference(uint32_t(s)));
      return 0;
    });
    world.classes.DefineClass(kWatchedViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                  .operations = {NativeEntry(operation_SetOrigin.Value(), kWatchSetOrigin),
                                                                 NativeEntry(operation_PutAway.Value(), kWatchPutAway)}});
    world.SetFixedWords(kWatchedViewClass, kViewWords);
    CentreScreen();
    UseScreenCanvases();
    gScreen = screen;
    gPlaced.clear();
    gPutAway.clear();
  }
  ~HoppingTest() override {
    screenCanvas = bufferCanvas = dragBufferCanvas = gScreen = nilObject;
    ResetRedrawEngine();
  }
  void HopFancy(RAMReference view, Dot destination, Dot acceleration, uint32_t milliseconds) {
    ObjectMethod(view.Value(), operation_HopFancy,
                 Arguments(HostWord(&destination), HostWord(&acceleration), milliseconds, 0));
  }
};

TEST_F(HoppingTest, AHopRisesFallsAndLandsOnTheDestinationDrawingNineStepsEachHeldForItsMilliseconds) {
  for (uint32_t milliseconds : {0u, 100u}) {
    const RAMReference view = NewView(screen, {0, 0}, {40 * P, 30 * P}, kWatchedViewClass);
    const Dot start = Origin(view);
    const Dot destination{start.h + 100 * P, start.v};
    gPlaced.clear();
    HopFancy(view, destination, kHopAcceleration, milliseconds);
    ASSERT_EQ(gPlaced.size(), 10u);
    // The steps: 2560 units to the right each; upwards by 7371 units, less
    // 1638 each step after.
    Dot expected = start;
    int32_t rise = -(9 * 1638 / 2);
    for (uint32_t i = 0; i < 9; ++i) {
      expected.h += 2560;
      expected.v += rise;
      rise += 1638;
      EXPECT_EQ(gPlaced[i].origin, expected) << "step " << i << " at " << milliseconds << " ms";
      if (i > 0) {
        EXPECT_EQ(gPlaced[i].redraws, gPlaced[i - 1].redraws + 1) << "each step drawn on its own";
        EXPECT_EQ(gPlaced[i].time - gPlaced[i - 1].time, milliseconds) << "step " << i;
      }
    }
    EXPECT_LT(gPlaced[4].origin.v, gPlaced[0].origin.v) << "it rises";
    EXPECT_GT(gPlaced[8].origin.v, gPlaced[4].origin.v) << "and falls";
    EXPECT_EQ(gPlaced[9].origin, destination);
    EXPECT_EQ(gPlaced[9].redraws, gPlaced[8].redraws + 1);
    EXPECT_EQ(Origin(view), destination);
    EXPECT_TRUE(DragEngine().dragged.IsNil()) << "the engine is stopped";
    Viewable_Unlink(view);
  }
}

TEST_F(HoppingTest, AHopToWhereTheViewIsDoesNothing) {
  const RAMReference view = NewView(screen, {0, 0}, {40 * P, 30 * P}, kWatchedViewClass);
  HopFancy(view, Origin(view), kHopAcceleration, 100);
  EXPECT_TRUE(gPlaced.empty());
}

TEST_F(HoppingTest, PutAwayPutsAwayTheSubviewsFrontFirstAndWithoutSubviewsNothing) {
  const RAMReference container = NewView(screen, {0, 0}, {200 * P, 200 * P});
  ObjectMethod(container.Value(), operation_PutAway);
  EXPECT_TRUE(gPutAway.empty());
  const RAMReference a = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  const RAMReference b = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  const RAMReference c = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  ObjectMethod(container.Value(), operation_PutAway);
  EXPECT_EQ(gPutAway, (std::vector<RAMReference>{c, b, a}));
}

}  // namespace
