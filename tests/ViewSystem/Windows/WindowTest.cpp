// Windows coming on screen and going: which windows close or stay in front,
// zooming only when uncovered, what disappearing takes along, closing on a
// touch, copies shown in place of the window, the repaired superview link,
// growing to fit the contents, and the pixels a shown window leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Windows/Window.h"
#include "WindowWorld.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;

// Tests run on the shared screen and read results back from the recorders of WindowWorld, such as
// gEvents, gZooms and Stack(). Stack() lists windows back to front, so the last name is the
// frontmost window.
class WindowTest : public WindowWorld, public ::testing::Test {
 protected:
  // A window standing on the screen already, in front of the others.
  RAMReference Up(const std::string& name, Box pixels = {40, 40, 120, 100}) {
    // Links the window straight into the screen instead of sending it through Show, so a test can
    // set the scene without the closing and zooming that Show brings. The coexist flag keeps a
    // later Show from closing it; a test about closing has to clear the flag again.
    const RAMReference window = NewWindow(name, pixels);
    Window_SetFlag(window, WindowFlag::kCanCoexist, true);
    Viewable_SwitchContainer(window, screen);
    return window;
  }
};

TEST_F(WindowTest, ShowingClosesTheOtherWindowsThatCannotCoexistUnlessTheyDependOnIt) {
  const RAMReference lone = Up("lone");
  Up("friendly");
  const RAMReference owner = Up("owner");
  Window_SetFlag(lone, WindowFlag::kCanCoexist, false);
  Window_SetFlag(owner, WindowFlag::kCanCoexist, false);
  const RAMReference shown = NewWindow("shown", {200, 100, 300, 200});
  // The pair names the owner first and its dependent second, the same order as in the disappearing
  // test. Here "shown" hangs on "owner", which is why "owner" stays although its flag is cleared,
  // while "lone" goes.
  gDependents.insert({Object_DirectID(owner).Value(), Object_DirectID(shown).Value()});
  const uint32_t redraws = Redraws();

  Show(shown);
  EXPECT_THAT(Stack(), ElementsAre("friendly", "owner", "shown"));
  EXPECT_FALSE(Window_IsOnScreen(lone));
  EXPECT_EQ(Redraws(), redraws + 1);

  // A window that may coexist closes nothing and draws nothing at once.
  const RAMReference beside = NewWindow("beside", {300, 100, 400, 200});
  // Neither "owner" nor the pair in gDependents has changed, and "owner" still lacks the flag.
  // That it stays now comes from the flag of the window being shown.
  Window_SetFlag(beside, WindowFlag::kCanCoexist, true);
  Show(beside);
  EXPECT_THAT(Stack(), ElementsAre("friendly", "owner", "shown", "beside"));
  // Still measured from the first baseline, so the one redraw belongs to "shown" and "beside" adds
  // none.
  EXPECT_EQ(Redraws(), redraws + 1);
}

TEST_F(WindowTest, ANewWindowLandsBehindTheWindowsThatStayInFront) {
  struct Case {
    std::vector<std::string> before;
    bool newKeepsFrontmost;
    bool newIsThePad;
    std::vector<std::string> after;
  };
  // Both lists run back to front. In the third case "plain" stays at the back, the new window
  // lands above it, and "oom" and "keep" move in front in their old order. In the fifth the pad
  // stays in front even of a new window that itself keeps frontmost.
  const Case cases[] = {
      {{"plain", "pad"}, false, false, {"plain", "new", "pad"}},
      {{"boot", "plain"}, false, false, {"plain", "new", "boot"}},
      {{"oom", "keep", "plain"}, false, false, {"plain", "new", "oom", "keep"}},
      {{"keep", "plain"}, true, false, {"keep", "plain", "new"}},
      {{"pad", "keep"}, true, false, {"keep", "new", "pad"}},
      {{"keep", "plain"}, false, true, {"keep", "plain", "new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before) + (c.newKeepsFrontmost ? " keeping" : "") +
                 (c.newIsThePad ? " pad" : ""));
    while (Viewable_Count(screen) > 0) Viewable_Unlink(Viewable_At(screen, 1));
    // These globals outlive a pass of the loop. Left set, they would still point at windows of the
    // case before and disturb the expected order.
    iCalibrationPad = iOutOfMemoryWindow = gBootWindow = nilObject;
    gKeepFrontmost.clear();
    for (const std::string& name : c.before) {
      // The name picks the role: four names register the window as special, and any other, like
      // "plain", leaves it ordinary.
      const RAMReference window = Up(name);
      if (name == "pad") iCalibrationPad = window;
      if (name == "boot") gBootWindow = window;
      if (name == "oom") iOutOfMemoryWindow = window;
      if (name == "keep") gKeepFrontmost.insert(Object_DirectID(window).Value());
    }
    const RAMReference added = NewWindow("new", {200, 100, 300, 200});
    // With the flag set, Show closes none of the windows already up, so the whole order can be
    // compared.
    Window_SetFlag(added, WindowFlag::kCanCoexist, true);
    if (c.newKeepsFrontmost) gKeepFrontmost.insert(Object_DirectID(added).Value());
    // The new window must have its role before Show, since its place is settled there.
    if (c.newIsThePad) iCalibrationPad = added;
    Show(added);
    EXPECT_EQ(Stack(), c.after);
  }
}

TEST_F(WindowTest, AnUncoveredWindowZoomsOutOfItsBoxAndBackWithTheSound) {
  const RAMReference window = NewWindow("window", {100, 80, 220, 160});
  const Box from{10 * P, 10 * P, 12 * P, 12 * P};
  // Gives the box the zoom starts from; it is looked up by the direct ID of the window.
  gZoomFrom[Object_DirectID(window).Value()] = from;
  const uint32_t redraws = Redraws();

  Show(window);
  ASSERT_TRUE(Window_IsOnScreen(window));
  // Read while the window is up, because it is compared again after the window has been hidden.
  const Box border = BorderBox(window);
  ASSERT_EQ(gZooms.size(), 1u);
  EXPECT_EQ(gZooms[0].from, from);
  EXPECT_EQ(gZooms[0].to, border);
  EXPECT_TRUE(gZooms[0].zoomIn);
  EXPECT_THAT(gEvents, ElementsAre("keep on screen window", "sound zoom up"));
  EXPECT_EQ(Redraws(), redraws + 2);  // before it comes up, after the zoom

  Hide(window);
  EXPECT_FALSE(Window_IsOnScreen(window));
  ASSERT_EQ(gZooms.size(), 2u);
  // Hiding reports the same two boxes in the same order as showing; the direction is told by
  // zoomIn alone.
  EXPECT_EQ(gZooms[1].from, from);
  EXPECT_EQ(gZooms[1].to, border);
  EXPECT_FALSE(gZooms[1].zoomIn);
  EXPECT_EQ(gEvents.size(), 2u);  // hiding plays no zoom sound
}

TEST_F(WindowTest, AWindowCoveredByTheWindowsInFrontNeitherZoomsNorSounds) {
  // Neither window in front covers it alone; together they do.
  iCalibrationPad = Up("pad", {90, 70, 160, 170});
  // Across, the pad spans 90 to 160 and this one 150 to 230, so together they cover the window's
  // 100 to 220. Both reach from 70 to 170, past its 80 to 160.
  iOutOfMemoryWindow = Up("oom", {150, 70, 230, 170});
  const RAMReference window = NewWindow("window", {100, 80, 220, 160});
  Window_SetFlag(window, WindowFlag::kCanCoexist, true);
  // A zoom box is supplied on purpose: the missing zoom must then come from the window being
  // covered, not from having nowhere to zoom from.
  gZoomFrom[Object_DirectID(window).Value()] = Box{0, 0, P, P};

  Show(window);
  EXPECT_THAT(Stack(), ElementsAre("window", "pad", "oom"));
  EXPECT_TRUE(Window_EntirelyObscured(window));
  Hide(window);
  EXPECT_FALSE(Window_IsOnScreen(window));
  // Checked after both Show and Hide, so it speaks for the two directions at once.
  EXPECT_TRUE(gZooms.empty());
  EXPECT_THAT(gEvents, ElementsAre("keep on screen window"));

  // With a gap between the two it zooms.
  MoveBy(iOutOfMemoryWindow, {16 * P, 0});
  // The move puts the front window at 166 to 246, which leaves the columns from 160 to 166
  // uncovered. That strip is enough for a zoom.
  Show(window);
  EXPECT_FALSE(Window_EntirelyObscured(window));
  EXPECT_EQ(gZooms.size(), 1u);
}

TEST_F(WindowTest, DisappearingTakesTheDependentsTheKeyboardAndTheQueuedTouchesAlong) {
  const RAMReference window = Up("window", {100, 80, 220, 160});
  const RAMReference dependent = Up("dependent", {300, 80, 400, 160});
  const RAMReference other = Up("other", {300, 200, 400, 260});
  const RAMReference keyboard = Up("keyboard", {0, 260, 480, 320});
  gDependents.insert({Object_DirectID(window).Value(), Object_DirectID(dependent).Value()});
  iCurrentKeyboard = keyboard;
  // Typing goes into the dependent window, which goes along.
  iCurrentTypingTarget = NewView(kTouchedViewClass, dependent);
  // Taken before the window goes, to be matched with the last box of cleared touches.
  const Box border = BorderBox(window);

  Send(window, operation_Disappear);
  EXPECT_THAT(Stack(), ElementsAre("other"));
  // The dependent's and the keyboard's touches, then the window's own.
  ASSERT_EQ(gClearedTouchBoxes.size(), 3u);
  EXPECT_EQ(gClearedTouchBoxes.back(), border);

  // While typing stays where it was, the keyboard stays.
  Viewable_SwitchContainer(keyboard, screen);
  // The keyboard went in first, so the order is now other, keyboard, window. The dependent is not
  // put back.
  Viewable_SwitchContainer(window, screen);
  iCurrentTypingTarget = NewView(kTouchedViewClass, other);
  Send(window, operation_Disappear);
  EXPECT_THAT(Stack(), ElementsAre("other", "keyboard"));
  // A window not on screen does nothing.
  gClearedTouchBoxes.clear();
  // The window left the screen with the message before, and the list was just emptied, so any
  // entry would come from this call.
  Send(window, operation_Disappear);
  EXPECT_TRUE(gClearedTouchBoxes.empty());
}

TEST_F(WindowTest, ATouchOnAButtonCanCloseTheWindowBeforeOrAfterIt) {
  struct Case {
    const char* name;
    WindowFlag flag;
    bool onBackground;
    bool optionKey;
    std::vector<std::string> events;
    bool staysOpen;
  };
  // The events are in order of happening, so the closing sound before or after "touch button"
  // tells when the window closed. A touch on the background gives no events and leaves the window
  // open, and the option key lets the touch through without closing.
  const Case cases[] = {
      {"before", WindowFlag::kCloseBeforeTouch, false, false, {"window sound window", "touch button"}, false},
      {"before, background", WindowFlag::kCloseBeforeTouch, true, false, {}, true},
      {"before, option key", WindowFlag::kCloseBeforeTouch, false, true, {"touch button"}, true},
      {"after", WindowFlag::kCloseAfterTouch, false, false, {"touch button", "window sound window"}, false},
      {"neither", WindowFlag::kSearchable, false, false, {"touch button"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference window = Up("window", {100, 80, 220, 160});
    Window_SetFlag(window, c.flag, true);
    const RAMReference background = NewView(kBoxClass, window);
    const RAMReference button = Named(NewView(kTouchedViewClass, window), "button");
    const RAMReference touch = Object_NewTransient(kTouchClass, 0);
    gOptionKey = c.optionKey;
    gEvents.clear();

    // The window becomes the tool of a touch on its contents.
    RAMReference tool = Object_NewTransient(kTouchToolClass, 0);
    RAMReference target = c.onBackground ? background : button;
    // Tool and target are handed over by address, so the window can put itself in place of the
    // touch tool. The lines below use whatever the two variables hold afterwards.
    ObjectMethod(window.Value(), operation_ConstrainToolTarget,
                 Arguments(touch.Value(), HostWord(&tool), HostWord(&target)));
    // Without a closing flag the window does not take over the tool, so the touch goes directly to
    // the target. Otherwise it has to pass through the window, which decides about closing.
    if (c.flag == WindowFlag::kSearchable) {
      EXPECT_FALSE(Object_DirectID(tool) == Object_DirectID(window));
      ObjectMethod(target.Value(), operation_Touch, Arguments(touch.Value()));
    } else {
      ASSERT_EQ(Object_DirectID(tool), Object_DirectID(window));
      ObjectMethod(window.Value(), operation_TouchTarget, Arguments(target.Value(), touch.Value()));
    }
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(Window_IsOnScreen(window), c.staysOpen);
    // Some cases leave the window open; it must not be on the screen for the next one.
    Viewable_Unlink(window);
  }
}

TEST_F(WindowTest, AWindowThatCopiesItselfShowsOneCopyAndHidingDestroysIt) {
  const RAMReference original = NewWindow("original", {100, 80, 220, 160});
  Window_SetFlag(original, WindowFlag::kAutoCopyWindow, true);
  Window_SetFlag(original, WindowFlag::kCanCoexist, true);

  Show(original);
  // Stops the test here if the screen is empty, since the next line takes the first view.
  ASSERT_EQ(Viewable_Count(screen), 1u);
  const RAMReference copy = Viewable_At(screen, 1);
  EXPECT_NE(Object_DirectID(copy), Object_DirectID(original));
  EXPECT_FALSE(Window_IsOnScreen(original));
  EXPECT_TRUE(Window_Flag(copy, WindowFlag::kAutoCopyWindow));
  EXPECT_EQ(ContentBox(copy), ContentBox(original));

  Hide(original);  // not on screen: nothing
  EXPECT_EQ(Viewable_Count(screen), 1u);
  Hide(copy);
  EXPECT_EQ(Viewable_Count(screen), 0u);
  // Hiding the copy destroys the object itself, beyond unlinking it, while the original survives
  // for another showing.
  EXPECT_FALSE(Object_HasObject(copy.Value()));
  EXPECT_TRUE(Object_HasObject(original.Value()));
}

TEST_F(WindowTest, MakeValidLetsGoOfASuperviewThatDoesNotHoldTheWindow) {
  const RAMReference elsewhere = NewView(kViewableClass, screen);
  const RAMReference listed = Up("listed");
  struct Case {
    const char* name;
    RAMReference superview;
    bool kept;
  };
  const RAMReference unlisted = NewWindow("unlisted", {0, 0, 10, 10});
  const RAMReference inOtherView = NewWindow("in another view", {0, 0, 10, 10});
  // Writing the field directly bypasses the linking, so the window names a superview whose list of
  // subviews does not hold it. The second window does the same with a view other than the screen.
  WriteReferenceField(unlisted, _Viewable_superview_fixedOffset_, screen);
  WriteReferenceField(inOtherView, _Viewable_superview_fixedOffset_, elsewhere);
  for (const auto& [window, kept] : {std::pair{listed, true}, {unlisted, false}, {inOtherView, false}}) {
    SCOPED_TRACE(NameOf(window.Value()));
    Send(window, operation_MakeValid);
    EXPECT_EQ(Viewable_Superview(window).IsNil(), !kept);
  }
}

TEST_F(WindowTest, ExtendingTheBottomFitsTheContentsWithAMargin) {
  const RAMReference window = NewWindow("window", {100, 80, 220, 160});
  const Box before = ContentBox(window);
  // Two subviews spanning 10000 units from top to bottom.
  const RAMReference top = NewView(kViewableClass, window, {0, -2000});
  SetSize(top, {2000, 2000});
  const RAMReference bottom = NewView(kViewableClass, window, {0, 6000});
  SetSize(bottom, {2000, 2000});
  // The offsets lie 8000 apart and each view is 2000 high, which gives the span of 10000 whatever
  // the window's own position.
  const Box span{BoundsBox(top).left, BoundsBox(top).top, BoundsBox(bottom).right, BoundsBox(bottom).bottom};
  ASSERT_EQ(span.bottom - span.top, 10000);

  // With this flag the message must leave the box untouched; the same message is sent again below
  // with the flag cleared.
  Window_SetFlag(window, WindowFlag::kDontAutoExtend, true);
  Send(window, operation_ExtendBottomToFitContent);
  EXPECT_EQ(ContentBox(window), before);

  Window_SetFlag(window, WindowFlag::kDontAutoExtend, false);
  Send(window, operation_ExtendBottomToFitContent);
  const Box after = ContentBox(window);
  EXPECT_EQ(after.top, before.top);
  // The contents' 10000 plus two margins of 768 make 11536. The top edge stays, so the bottom edge
  // takes up the whole change and the subviews shift to keep the margins even.
  EXPECT_EQ(after.bottom - after.top, 11536);
  // A margin of 768 above and below.
  EXPECT_EQ(BoundsBox(top).top, after.top + 768);
  EXPECT_EQ(BoundsBox(bottom).bottom, after.bottom - 768);
}

TEST_F(WindowTest, AShownWindowIsDrawnOverTheScreenAndHidingLeavesItAsItWas) {
  const RAMReference window = NewWindow("window", {100, 80, 220, 160});
  // Marks everything for drawing, so the baseline holds a fully drawn empty screen and not
  // leftover pixels.
  Intrinsic(intrinsic_DirtyAll);
  RedrawNow();
  const std::vector<uint8_t> empty = ScreenPixels();
  ASSERT_EQ(std::count(empty.begin(), empty.end(), 0), 480 * 320);

  Show(window);
  RedrawNow();
  Picture("WindowShown");
  const std::vector<uint8_t> shown = ScreenPixels();
  // Mismatches are counted and checked once, so a bad picture gives one failure instead of up to
  // 153600.
  uint32_t wrong = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      // Right and bottom edges are exclusive: 120 by 80 pixels, 9600 in all, must hold 3 and the
      // rest 0.
      const bool inside = h >= 100 && h < 220 && v >= 80 && v < 160;
      wrong += shown[size_t(v * 480 + h)] != (inside ? 3 : 0);
    }
  EXPECT_EQ(wrong, 0u);

  Hide(window);
  RedrawNow();
  EXPECT_EQ(ScreenPixels(), empty);
}

}  // namespace
}  // namespace window_tests
