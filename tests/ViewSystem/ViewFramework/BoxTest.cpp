// The plain container: which dropped views it takes (a view already inside
// always, none when it may not contain, otherwise only a view that fits at
// the dot unless the option key is held), which objects may be
// transparent, and drawing attention only to a box on the screen.
#include <gtest/gtest.h>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Box.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr IntrinsicNumber kOptionKey{0x5b};
constexpr CodeWord kOptionKeyCode = SystemCode(15190);
bool gOptionKeyDown = false;

class BoxTest : public ViewWorld, public ::testing::Test {
 protected:
  BoxTest() {
    NativeCodeTable::RegisterSystemRoutine(kOptionKeyCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                             return gOptionKeyDown ? 1 : 0;
                                           });
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    gOptionKeyDown = false;
  }
  ~BoxTest() { gOptionKeyDown = false; }

  static bool CanAccept(RAMReference box, RAMReference view, Dot dot) {
    return ObjectMethod(box.Value(), operation_CanAccept, Arguments(view.Value(), HostWord(&dot))) != 0;
  }
};

TEST_F(BoxTest, TakesADroppedViewOnlyWhenItFitsOrTheOptionKeyIsHeld) {
  // The box covers pixels (0, 0) to (100, 80); the view is 20 x 20 pixels
  // with its origin at its centre.
  RAMReference box = PlaceView(screen, {0, 0, 100, 80}, kBoxClass);
  RAMReference inside = PlaceView(box, {10, 10, 30, 30});
  RAMReference dropped = PlaceView(screen, {200, 200, 220, 220});
  struct Case {
    const char* what;
    bool canContain;
    RAMReference view;
    Dot dot;
    bool option;
    bool expected;
  };
  const Case cases[] = {
      {"fits in the middle", true, dropped, {50 * 256, 40 * 256}, false, true},
      {"touches the edges exactly", true, dropped, {90 * 256, 70 * 256}, false, true},
      {"sticks out to the right", true, dropped, {91 * 256, 40 * 256}, false, false},
      {"sticks out above", true, dropped, {50 * 256, 9 * 256}, false, false},
      {"sticks out, option key held", true, dropped, {95 * 256, 40 * 256}, true, true},
      {"already inside, dropped outside", true, inside, {300 * 256, 300 * 256}, false, true},
      {"may not contain, fits", false, dropped, {50 * 256, 40 * 256}, false, false},
      {"may not contain, option key held", false, dropped, {50 * 256, 40 * 256}, true, false},
      {"already inside one that may not contain", false, inside, {50 * 256, 40 * 256}, false, true},
  };
  for (const Case& c : cases) {
    Send(box, operation_SetCanContain, c.canContain ? 1 : 0);
    gOptionKeyDown = c.option;
    EXPECT_EQ(CanAccept(box, c.view, c.dot), c.expected) << c.what;
  }
}

TEST_F(BoxTest, OnlyAnObjectOfExactlyTheBoxClassMayBeTransparent) {
  RAMReference box = PlaceView(screen, {0, 0, 10, 10}, kBoxClass);
  RAMReference panel = PlaceView(screen, {0, 0, 10, 10}, kPanelClass);
  EXPECT_NE(ObjectMethod(box.Value(), operation_CanBeTransparent, Arguments()), 0u);
  EXPECT_EQ(ObjectMethod(panel.Value(), operation_CanBeTransparent, Arguments()), 0u);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanBeTransparent, Arguments()), 0u);
}

TEST_F(BoxTest, DrawsAttentionOnlyOnTheScreen) {
  UseScreenCanvases();
  RAMReference onScreen = PlaceView(screen, {10, 10, 40, 30}, kBoxClass);
  RAMReference offScreen = NewView(kBoxClass);
  SetSize(offScreen, {20 * 256, 20 * 256});
  ClearDebugLog();
  Send(offScreen, operation_DrawAttentionTo);
  EXPECT_EQ(DebugLogContains("tried to draw attention to"), kSimulatorBuild);
  // The box draws its background: the screen shows it before the blinks.
  Intrinsic(intrinsic_RedrawNow);
  ClearDebugLog();
  const std::vector<uint32_t> before = Snapshot(screenCanvas);
  Send(onScreen, operation_DrawAttentionTo);
  EXPECT_FALSE(DebugLogContains("tried to draw attention to"));
  // Three blinks invert the box six times: the screen ends as it was.
  EXPECT_EQ(Snapshot(screenCanvas), before);
}

}  // namespace
