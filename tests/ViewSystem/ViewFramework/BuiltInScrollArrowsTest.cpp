// Scroll arrows a view draws itself: where they sit, which touches they
// take (only on an arrow that is shown), what each tap does to the offset,
// the writing tool turned into the touch tool on an arrow, the boxes they
// dirty, and their pixels: a drawn arrow only while the view can scroll
// its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Fills.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewWorld.h"

#include "SystemNumbers.h"

namespace {

// Box and dot coordinates count 1/256 pixel, so the list's top at 40 pixels is 10240.
constexpr int32_t P = 256;
constexpr uint32_t kWhite = 0xFF000000, kLight = 0xFF555555, kBlack = 0xFFFFFFFF;

// A view that fills its content box in its colour and counts the touches
// that reach it; the scrollable view with built-in arrows over it, whose
// bottom limit the test sets; and the pen.
constexpr ClassNumber kFillingClass{1980};
constexpr ClassNumber kArrowedViewClass{1981};
constexpr ClassNumber kScriptedTouchClass{1982};

constexpr CodeWord kFillDraw = SystemCode(19700), kFillOpaque = SystemCode(19701), kOrdinaryTouch = SystemCode(19702),
                   kMaximum = SystemCode(19703), kStart = SystemCode(19704), kOption = SystemCode(19705);

// The routines registered below capture nothing, so the tests steer them and read their results
// through these globals.
uint32_t gOrdinaryTouches = 0;
int32_t gBottomLimit = 0;
Dot gStart{};
bool gOptionKey = false;

// The first argument word holds the host address of the caller's dot. The answer goes through that
// address, and the result word is just 0.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class BuiltInScrollArrowsTest : public ViewWorld, public ::testing::Test {
 protected:
  BuiltInScrollArrowsTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kFillDraw, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const RAMReference view{uint32_t(s)};
      Box content;
      Viewable_ContentBox(view, &content);
      FillBox(CurrentCanvas(), CurrentClip(), &content, ReadWordField(view, _Viewable_color_fixedOffset_), 0);
      return 0;
    });
    R::RegisterSystemRoutine(kFillOpaque, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Claiming the whole content box as opaque holds because kFillDraw fills that same box. If
      // one of the two changes, the other must follow.
      Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kOrdinaryTouch, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gOrdinaryTouches;
      // The answer is the view itself, the same as for a touch taken by an arrow, so only the
      // counter tells the two apart.
      return s;
    });
    R::RegisterSystemRoutine(kMaximum, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The limit is read at the time of the call, so a changed gBottomLimit takes effect at once.
      // The horizontal limit of 0 leaves only vertical scrolling.
      return StoreDot(a, {0, gBottomLimit});
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gStart);
    });
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    EnterViewableRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), filling = uint16_t(kFillingClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()),
                   arrows = uint16_t(kHasBuiltInScrollArrowsClass.Value());
    world.classes.DefineClass(kFillingClass, {.precedence = {view, 1},
                                              .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kFillOpaque),
                                                             NativeEntry(operation_Draw.Value(), kFillDraw),
                                                             NativeEntry(operation_Touch.Value(), kOrdinaryTouch)}});
    DefineScrollingClasses();
    world.classes.DefineClass(kHasBuiltInScrollArrowsClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasBuiltInScrollArrowsOperations()))});
    // The arrows class stands ahead of the filling class, so its Touch gets the pen first and
    // kOrdinaryTouch is reached only when the touch is passed on. The view's own entry for the
    // maximum offset comes before the inherited ones.
    world.classes.DefineClass(kArrowedViewClass,
                              {.precedence = {arrows, micron, hasScrolling, filling, view, 1},
                               .operations = {NativeEntry(operation_MaximumScrollOffset.Value(), kMaximum)},
                               .mixinOffsets = {{kHasScrollingClass, kViewWords * 4}}});
    world.SetFixedWords(kFillingClass, kViewWords);
    // The two extra words hold the scrolling fields. They begin right after the view's words, at
    // the mixin offset of kViewWords * 4 given above, which counts bytes where this call counts
    // words.
    world.SetFixedWords(kArrowedViewClass, kViewWords + 2);
    world.SetFixedWords(kHasBuiltInScrollArrowsClass, 0);
    world.classes.DefineClass(kScriptedTouchClass,
                              {.precedence = {1},
                               .operations = Sorted({{kStartPointOperation.Value(), kNativeMethodKind, kStart},
                                                     {kAnyOptionKeyOperation.Value(), kNativeMethodKind, kOption}})});
    world.SetFixedWords(kScriptedTouchClass, 0);
    UseScreenCanvases();
    CentreScreen();
    // These globals outlive a test, so they are set back here. gStart is not, and a test that
    // sends a touch has to set it first.
    gOrdinaryTouches = 0;
    gOptionKey = false;
    // The view covers (100, 40) to (300, 240): 200 pixels high, paging by
    // 150, and it scrolls down to 400 pixels.
    gBottomLimit = 400 * P;
    // The backdrop covers all 480 x 320 pixels, which gives every pixel outside the list a known
    // colour for the whole-screen comparison.
    backdrop = PlaceView(screen, {0, 0, 480, 320}, kFillingClass);
    WriteWordField(backdrop, _Viewable_color_fixedOffset_, kWhite);
    list = PlaceView(screen, {100, 40, 300, 240}, kArrowedViewClass);
    WriteWordField(list, _Viewable_color_fixedOffset_, kLight);
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
  }
  ~BuiltInScrollArrowsTest() override {
    // These globals would otherwise keep references to objects of this test's world after the
    // world is gone.
    iCurrentTouchInput = nilObject;
    iScrollUpArrow = nilObject;
    iScrollDownArrow = nilObject;
  }

  // The arrows' origins, in screen pixels, by the positions' rule: two
  // pixels inside the right edge and the top or bottom of the content box,
  // less the drawn arrow's extent.
  static constexpr Dot kTopArrow{300 - 6 - 2, 40 + 3 + 2}, kBottomArrow{300 - 6 - 2, 240 - 3 - 2};
  static Dot Units(Dot pixels) { return {pixels.h * P, pixels.v * P}; }
  bool HandleTouchAt(Dot pixels) {
    // The pen object answers its start point from gStart, so this must be set before the message
    // is sent. The point is in screen coordinates, not relative to the list.
    gStart = Units(pixels);
    // Only the low byte of the result word is taken as the truth value; the higher bits are
    // ignored.
    return (ObjectMethod(list.Value(), operation_HandleTouchInScrollArrows, Arguments(touch.Value())) & 0xFF) != 0;
  }

  RAMReference backdrop, list, touch;
};

TEST_F(BuiltInScrollArrowsTest, TheArrowsSitTwoPixelsInsideTheRightEdgeAtTopAndBottom) {
  Dot first{}, second{};
  ObjectMethod(list.Value(), operation_ScrollArrowPositions, Arguments(HostWord(&first), HostWord(&second)));
  // With the list's right edge at 300, top at 40 and bottom at 240, the origins are (292, 45) and
  // (292, 235) in pixels.
  EXPECT_EQ(first, Units(kTopArrow));
  EXPECT_EQ(second, Units(kBottomArrow));
}

TEST_F(BuiltInScrollArrowsTest, ATapOnAShownArrowPagesOrGoesToTheEndAndAnyOtherTapIsLeftToTheView) {
  struct Case {
    const char* what;
    int32_t offset;  // pixels, before the tap
    Dot at;          // screen pixels
    bool option;
    bool taken;
    int32_t after;  // pixels
  };
  // The top arrow's box covers rows 42 to 47, so row 45 + 3 = 48 is the first one outside it. The
  // corner case below, (287, 42), is the box's first pixel and still counts as a hit.
  const Dot kBelowTopArrow{kTopArrow.h, kTopArrow.v + 3};  // one row past its box
  const Case cases[] = {
      {"at the top, where the hidden top arrow would be", 0, kTopArrow, false, false, 0},
      {"at the top, the bottom arrow pages on", 0, kBottomArrow, false, true, 150},
      {"at the top, the bottom arrow with the option key goes to the very end", 0, kBottomArrow, true, true, 400},
      {"half way, the top arrow pages back", 200, kTopArrow, false, true, 50},
      {"half way, the top arrow's corner", 200, {kTopArrow.h - 5, kTopArrow.v - 3}, false, true, 50},
      {"half way, the top arrow with the option key goes to the top", 200, kTopArrow, true, true, 0},
      {"half way, just below the top arrow's box", 200, kBelowTopArrow, false, false, 200},
      {"half way, the middle of the view", 200, {200, 140}, false, false, 200},
      {"at the end, where the hidden bottom arrow would be", 400, kBottomArrow, false, false, 400},
  };
  for (const Case& c : cases) {
    // Each case starts from its own offset, so no case depends on the tap before it. The offset
    // also decides which arrows are shown: at 0 there is none upwards, at 400 none downwards.
    SetScrollOffsetOf(list, {0, c.offset * P});
    gOptionKey = c.option;
    EXPECT_EQ(HandleTouchAt(c.at), c.taken) << c.what;
    // Checked for refused taps too: a tap that is not taken must leave the offset alone.
    EXPECT_EQ(ScrollOffsetOf(list), (Dot{0, c.after * P})) << c.what;
  }
}

TEST_F(BuiltInScrollArrowsTest, TouchAnswersTheViewOnAnArrowAndElsewhereIsTheViewsOrdinaryTouch) {
  gStart = Units(kTopArrow);
  // At the top the top arrow is not there: the touch is the view's own.
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(list.Value(), operation_Touch, Arguments(touch.Value())))), list);
  EXPECT_EQ(gOrdinaryTouches, 1u);
  EXPECT_EQ(ScrollOffsetOf(list), (Dot{0, 0}));
  gStart = Units(kBottomArrow);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(list.Value(), operation_Touch, Arguments(touch.Value())))), list);
  // The count is still 1, so the arrow took this touch and the view's own routine did not run,
  // though both touches answered the list.
  EXPECT_EQ(gOrdinaryTouches, 1u);
  EXPECT_EQ(ScrollOffsetOf(list), (Dot{0, 150 * P}));
}

TEST_F(BuiltInScrollArrowsTest, AWritingToolActsAsTheTouchToolOnlyOnAShownArrow) {
  const int32_t ordinary = int32_t(ObjectMethod(list.Value(), operation_CanDrawIn));
  // The cases below expect -1 on a shown arrow. If the ordinary answer were -1 as well, they would
  // pass without proving anything.
  ASSERT_NE(ordinary, -1);
  // CanDrawIn is sent without a touch argument, so the pen has to be reachable through this
  // global. The list still stands at offset 0, which is why its top arrow is hidden here.
  iCurrentTouchInput = touch;
  struct Case {
    const char* what;
    Dot at;
    int32_t expected;
  };
  const Case cases[] = {
      {"on the bottom arrow", kBottomArrow, -1},
      {"on the hidden top arrow", kTopArrow, ordinary},
      {"in the view", {150, 140}, ordinary},
  };
  for (const Case& c : cases) {
    gStart = Units(c.at);
    EXPECT_EQ(int32_t(ObjectMethod(list.Value(), operation_CanDrawIn)), c.expected) << c.what;
  }
}

TEST_F(BuiltInScrollArrowsTest, DirtyingTheArrowsDirtiesTheBoxOfEach) {
  // Placing the views may have left dirty boxes behind; without this the count of two would not
  // speak for the arrows alone.
  ClearDirtyBoxes();
  Send(list, operation_DirtyScrollArrows);
  ASSERT_EQ(NumDirtyBoxes(), 2u);
  std::vector<Box> boxes = {DirtyBoxAt(0).box, DirtyBoxAt(1).box};
  // The order in which the two boxes are recorded is not part of the rule, so they are sorted from
  // top to bottom before comparing.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
  // In pixels this is (287, 42) to (298, 48), 11 wide and 6 high. The right side adds 6 because
  // the edge is exclusive: five columns on either side of the origin's own. The box is dirtied
  // even though the top arrow is hidden at offset 0.
  EXPECT_EQ(boxes[0], (Box{(kTopArrow.h - 5) * P, (kTopArrow.v - 3) * P, (kTopArrow.h + 6) * P, (kTopArrow.v + 3) * P}));
  EXPECT_EQ(boxes[1],
            (Box{(kBottomArrow.h - 5) * P, (kBottomArrow.v - 3) * P, (kBottomArrow.h + 6) * P, (kBottomArrow.v + 3) * P}));
}

TEST_F(BuiltInScrollArrowsTest, AnArrowIsDrawnOnlyWhileTheViewCanScrollItsWay) {
  // Filling a small 2-bit map and reading a pixel back gives the raw value of each colour, so the
  // oracle needs no conversion rule of its own. The values suit the screen only while it has the
  // same depth.
  std::map<uint32_t, uint32_t> raw;
  for (uint32_t colour : {kWhite, kLight, kBlack}) {
    RAMReference map = NewMapOf(8, 1, 2);
    Box box{0, 0, 8 * P, P};
    FillBox(map, nilObject, &box, colour, 0);
    raw[colour] = Raw(map, 0, 0);
  }
  // White round the light view; a drawn arrow is six lines of 1 to 11
  // black pixels centred under (or over) its origin, the point towards
  // where the content lies.
  auto oracle = [&](bool up, bool down) {
    std::vector<uint32_t> pixels(480 * 320, raw[kWhite]);
    for (int32_t v = 40; v < 240; ++v)
      for (int32_t h = 100; h < 300; ++h) pixels[size_t(v * 480 + h)] = raw[kLight];
    // Pointing up, row 0 is the single pixel (292, 42) and row 5 spans 287 to 297 at row 47.
    // Pointing down, the widest row comes first, at 232, and the tip is at 237.
    auto arrow = [&](Dot o, bool pointsUp) {
      for (int32_t i = 0; i < 6; ++i) {
        const int32_t half = pointsUp ? i : 5 - i;
        for (int32_t h = o.h - half; h <= o.h + half; ++h) pixels[size_t((o.v - 3 + i) * 480 + h)] = raw[kBlack];
      }
    };
    if (up) arrow(kTopArrow, true);
    if (down) arrow(kBottomArrow, false);
    return pixels;
  };
  struct Case {
    const char* picture;
    int32_t offset;
    bool up, down;
  };
  const Case cases[] = {
      {"built-in-arrows-at-top", 0, false, true},
      {"built-in-arrows-half-way", 200, true, true},
      {"built-in-arrows-at-end", 400, true, false},
  };
  for (const Case& c : cases) {
    SetScrollOffsetOf(list, {0, c.offset * P});
    // Everything is dirtied first so that the redraw covers the whole screen and nothing from the
    // previous case can remain in the snapshot.
    Intrinsic(intrinsic_DirtyAll);
    Intrinsic(intrinsic_RedrawNow);
    Picture(c.picture, screenCanvas);
    // Comparing all pixels also catches an arrow drawn at the wrong place or one left visible at
    // the end of the range.
    EXPECT_EQ(Snapshot(screenCanvas), oracle(c.up, c.down)) << c.picture;
  }
}

}  // namespace
