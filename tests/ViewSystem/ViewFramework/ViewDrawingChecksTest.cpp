// The simulator build's checks of each view's drawing, made by the redraw
// engine with the buffer's pixels: a view that paints past its bounds, one
// that leaves part of the opaque box it claims unpainted, and one that asks
// for a redraw while it draws are named in the log; a view that keeps to
// its contract is not, and the screen it leaves is what it drew.
#include "ViewSystem/ViewFramework/ViewDrawingChecks.h"

#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Graphics/Fills.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewWorld.h"

namespace {

constexpr ClassNumber kCheckedViewClass{1862};
constexpr CodeWord kCheckedDraw = SystemCode(15886), kCheckedOpaque = SystemCode(15887);
constexpr uint32_t kBlack = 0xFFFFFFFF;

// What the views of the class do when drawn.
enum class Fault { kNone, kPaintsPastItsBounds, kPaintsAWhiteHole, kRedrawsWhileDrawing };
Fault gFault = Fault::kNone;

ArgumentWord CheckedDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  Box content;
  Viewable_ContentBox(RAMReference(uint32_t(s)), &content);
  Box painted = content;
  if (gFault == Fault::kPaintsPastItsBounds) painted.right += 3 * 256;
  FillBox(CurrentCanvas(), CurrentClip(), &painted, kBlack, 0);
  if (gFault == Fault::kPaintsAWhiteHole) {
    Box hole{content.left + 4 * 256, content.top + 4 * 256, content.left + 10 * 256, content.top + 10 * 256};
    FillBox(CurrentCanvas(), CurrentClip(), &hole, 0xFF000000, 0);
  }
  if (gFault == Fault::kRedrawsWhileDrawing) RedrawNow();
  return 0;
}
ArgumentWord CheckedOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}

class ViewDrawingChecksTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewDrawingChecksTest() {
    NativeCodeTable::RegisterSystemRoutine(kCheckedDraw, CheckedDraw);
    NativeCodeTable::RegisterSystemRoutine(kCheckedOpaque, CheckedOpaque);
    world.classes.DefineClass(kCheckedViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kCheckedOpaque),
                                              NativeEntry(operation_Draw.Value(), kCheckedDraw)}});
    world.SetFixedWords(kCheckedViewClass, kViewWords);
    CentreScreen();
    UseScreenCanvases();
    gFault = Fault::kNone;
  }
  ~ViewDrawingChecksTest() override {
    gFault = Fault::kNone;
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }
};

TEST_F(ViewDrawingChecksTest, AViewThatBreaksItsDrawingContractIsNamed) {
  struct Case {
    const char* name;
    Fault fault;
    bool outside, notOpaque, redraws;
  } cases[] = {
      {"keeps to its contract", Fault::kNone, false, false, false},
      {"paints past its bounds", Fault::kPaintsPastItsBounds, true, false, false},
      {"redraws while drawing", Fault::kRedrawsWhileDrawing, false, false, true},
  };
  for (const Case& c : cases) {
    const RAMReference view = PlaceView(screen, {40, 40, 100, 80}, kCheckedViewClass);
    const std::string name = DebugObjectName(view).text;
    gFault = c.fault;
    ClearDebugLog();
    DirtyAll();
    RedrawNow();
    gFault = Fault::kNone;
    EXPECT_EQ(DebugLogContains(name + " draws outside its bounds"), c.outside && kSimulatorBuild) << c.name;
    EXPECT_EQ(DebugLogContains(name + " claims to have an opaque box"), c.notOpaque && kSimulatorBuild) << c.name;
    EXPECT_EQ(DebugLogContains(name + " calls RedrawNow inside its draw routine (not allowed)"),
              c.redraws && kSimulatorBuild)
        << c.name;
    // Its body is on the screen as it painted it.
    EXPECT_EQ(Raw(screenCanvas, 50, 50), 3u) << c.name;
    Viewable_Unlink(view);
    RedrawNow();
  }
}

TEST_F(ViewDrawingChecksTest, AViewThatLeavesPartOfItsOpaqueBoxUnpaintedIsNamed) {
  // A white hole painted in a black body is still painted.
  const RAMReference hollow = PlaceView(screen, {40, 40, 100, 80}, kCheckedViewClass);
  const std::string name = DebugObjectName(hollow).text;
  ClearDebugLog();
  gFault = Fault::kPaintsAWhiteHole;
  DirtyAll();
  RedrawNow();
  gFault = Fault::kNone;
  EXPECT_FALSE(DebugLogContains(name + " claims to have an opaque box"));
  // A view that draws nothing in the box it claims.
  constexpr ClassNumber kEmptyOpaqueClass{1863};
  world.classes.DefineClass(kEmptyOpaqueClass, {.precedence = {kViewableClass.Value(), 1},
                                                .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kCheckedOpaque)}});
  world.SetFixedWords(kEmptyOpaqueClass, kViewWords);
  const RAMReference empty = PlaceView(screen, {200, 100, 260, 140}, kEmptyOpaqueClass);
  const std::string emptyName = DebugObjectName(empty).text;
  ClearDebugLog();
  DirtyAll();
  RedrawNow();
  EXPECT_EQ(DebugLogContains(emptyName + " claims to have an opaque box"), kSimulatorBuild);
  EXPECT_FALSE(DebugLogContains(name + " claims to have an opaque box"));
  EXPECT_FALSE(DebugLogContains("draws outside its bounds"));
}

}  // namespace
