// Scrolling: the offset's limits and filtering (no change, no scroll), the
// page steps, the arrow state, the press that drags the content and the
// presses that stay ordinary, and a scroller's subviews moving with the
// offset: the redraw after a scroll matches, pixel for pixel, the scene
// drawn with the subviews placed where the scroll put them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Fills.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "ScrollableByMicron.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Units to a pixel. Helpers that take pixels multiply by this themselves, while offsets and limits
// are given in units.
constexpr int32_t P = 256;

// A filling view (draws its content box in its colour, opaque over it); a
// scrollable-by-units view and a scroller built on it, whose limits the
// test may set and whose scrolls are counted; and below them a class that
// records the ordinary press.
constexpr ClassNumber kFillingClass{1965};
constexpr ClassNumber kPressRecorderClass{1966};
constexpr ClassNumber kMicronViewClass{1967};
constexpr ClassNumber kScrollerViewClass{1968};
constexpr ClassNumber kScriptedTouchClass{1969};

// The two test view classes need separate counting and limit routines, because each routine must
// name its own class when it calls the inherited method.
constexpr CodeWord kFillDraw = SystemCode(18900), kFillOpaque = SystemCode(18901), kOrdinaryPress = SystemCode(18902),
                   kCountScroll = SystemCode(18903), kMaximum = SystemCode(18904), kMinimum = SystemCode(18905),
                   kMicronCountScroll = SystemCode(18906), kMicronMaximum = SystemCode(18907),
                   kMicronMinimum = SystemCode(18908), kDone = SystemCode(18910), kLatest = SystemCode(18911),
                   kStart = SystemCode(18912), kOption = SystemCode(18913);

uint32_t gScrolls = 0;
// The deltas passed to DoScrollBy, in call order, so a test can tell the change requested from the
// change made.
std::vector<Dot> gScrollDeltas;
uint32_t gOrdinaryPresses = 0;
// The limits the test views answer; unset, the inherited ones.
bool gLimited = false;
// Read while gLimited is set and ignored otherwise, so a test may leave old values here.
Dot gMaximum{}, gMinimum{};

struct Sample {
  Dot point;
  bool done;
};
std::vector<Sample> gSamples;
size_t gAt = 0;
bool gOptionKey = false;

// Fills the whole content box with the colour word stored in the view, within the current clip.
ArgumentWord FillDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference view{uint32_t(s)};
  Box content;
  Viewable_ContentBox(view, &content);
  FillBox(CurrentCanvas(), CurrentClip(), &content, ReadWordField(view, _Viewable_color_fixedOffset_), 0);
  return 0;
}
// Answers the very box that FillDraw fills. The two must agree: an area claimed as opaque but not
// painted could keep stale pixels.
ArgumentWord FillOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}
// Counts the call, copies its delta and then passes the same arguments on, so the scroll still
// takes place. The class is a template argument because the inherited lookup starts from the class
// whose method is running, and a plain function has nowhere else to keep it.
template <uint32_t cls>
ArgumentWord CountScroll(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  ++gScrolls;
  gScrollDeltas.push_back(*reinterpret_cast<const Dot*>(uintptr_t(a.words[0])));
  return InheritedObjectMethod(ClassNumber{uint16_t(cls)}, s, operation_DoScrollBy, a);
}
// One body serves both limits. Without a test limit it forwards the arguments unchanged, and the
// inherited method writes its answer through the same pointer.
template <uint32_t cls, bool maximum>
ArgumentWord Limit(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  if (!gLimited)
    return InheritedObjectMethod(ClassNumber{uint16_t(cls)}, s, maximum ? operation_MaximumScrollOffset : operation_MinimumScrollOffset,
                                 a);
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = maximum ? gMaximum : gMinimum;
  return 0;
}
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class ScrollingTest : public ViewWorld, public ::testing::Test {
 protected:
  ScrollingTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kFillDraw, FillDraw);
    R::RegisterSystemRoutine(kFillOpaque, FillOpaque);
    R::RegisterSystemRoutine(kOrdinaryPress, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gOrdinaryPresses;
      return 0;
    });
    R::RegisterSystemRoutine(kCountScroll, CountScroll<kScrollerViewClass.Value()>);
    R::RegisterSystemRoutine(kMaximum, Limit<kScrollerViewClass.Value(), true>);
    R::RegisterSystemRoutine(kMinimum, Limit<kScrollerViewClass.Value(), false>);
    R::RegisterSystemRoutine(kMicronCountScroll, CountScroll<kMicronViewClass.Value()>);
    R::RegisterSystemRoutine(kMicronMaximum, Limit<kMicronViewClass.Value(), true>);
    R::RegisterSystemRoutine(kMicronMinimum, Limit<kMicronViewClass.Value(), false>);
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Advances first, then answers, and stays on the last sample once there. The first sample is
      // thus just the starting point of any press with two or more samples.
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[0].point);
    });
    // Here the touch reports the option key as the test sets it, which lets a press be forced to
    // stay ordinary.
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    EnterViewableRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), filling = uint16_t(kFillingClass.Value()),
                   recorder = uint16_t(kPressRecorderClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value());
    world.classes.DefineClass(kFillingClass, {.precedence = {view, 1},
                                              .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kFillOpaque),
                                                             NativeEntry(operation_Draw.Value(), kFillDraw)}});
    world.classes.DefineClass(kPressRecorderClass, {.precedence = {filling, view, 1},
                                                    .operations = {NativeEntry(operation_Press.Value(), kOrdinaryPress)}});
    world.classes.DefineClass(kHasScrollingClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasScrollingOperations()))});
    world.classes.DefineClass(kScrollableByMicronClass, {.precedence = {hasScrolling, 1},
                                                         .operations = Sorted(Listed(ScrollableByMicronOperations()))});
    world.classes.DefineClass(kScrollerClass,
                              {.precedence = {micron, hasScrolling, 1}, .operations = Sorted(Listed(ScrollerOperations()))});
    // The scroll offset sits directly after the view's own words; the offset is in bytes, hence
    // the 4. The 2 words added to both view classes' sizes below make room for it.
    const std::vector<MixinFieldsOffset> offsetField = {{kHasScrollingClass, kViewWords * 4}};
    // The scrolling classes stand ahead of the press recorder, so their Press runs first and the
    // recorder is reached when they pass the press on. With the recorder in front, a drag would
    // never begin.
    world.classes.DefineClass(kMicronViewClass,
                              {.precedence = {micron, hasScrolling, recorder, filling, view, 1},
                               .operations = {NativeEntry(operation_MaximumScrollOffset.Value(), kMicronMaximum),
                                              NativeEntry(operation_DoScrollBy.Value(), kMicronCountScroll),
                                              NativeEntry(operation_MinimumScrollOffset.Value(), kMicronMinimum)},
                               .mixinOffsets = offsetField});
    world.classes.DefineClass(kScrollerViewClass,
                              {.precedence = {scroller, micron, hasScrolling, recorder, filling, view, 1},
                               .operations = {NativeEntry(operation_MaximumScrollOffset.Value(), kMaximum),
                                              NativeEntry(operation_DoScrollBy.Value(), kCountScroll),
                                              NativeEntry(operation_MinimumScrollOffset.Value(), kMinimum)},
                               .mixinOffsets = offsetField});
    for (ClassNumber k : {kFillingClass, kPressRecorderClass}) world.SetFixedWords(k, kViewWords);
    for (ClassNumber k : {kHasScrollingClass, kScrollableByMicronClass, kScrollerClass}) world.SetFixedWords(k, 0);
    for (ClassNumber k : {kMicronViewClass, kScrollerViewClass}) world.SetFixedWords(k, kViewWords + 2);
    std::vector<MethodEntry> input = {NativeEntry(kDoneOperation.Value(), kDone),
                                      NativeEntry(operation_StartOptionKey.Value(), kOption),
                                      NativeEntry(kLatestPointOperation.Value(), kLatest),
                                      NativeEntry(kStartPointOperation.Value(), kStart)};
    // Sorting by operation number frees the list above from any particular order.
    std::sort(input.begin(), input.end(),
              [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kScriptedTouchClass, {.precedence = {1}, .operations = input});
    world.SetFixedWords(kScriptedTouchClass, 0);
    UseScreenCanvases();
    CentreScreen();
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // These globals survive from one test to the next, so each fixture starts them afresh.
    gScrolls = 0;
    gScrollDeltas.clear();
    gOrdinaryPresses = 0;
    gLimited = false;
    gSamples.clear();
    gAt = 0;
    gOptionKey = false;
  }
  ~ScrollingTest() override { gLimited = false; }

  // The low bytes grow with darkness, from 0x00 for white through 0x55 and 0xAA to 0xFF for black,
  // the reverse of RGB brightness.
  static constexpr uint32_t kWhite = 0xFF000000, kLight = 0xFF555555, kDark = 0xFFAAAAAA, kBlack = 0xFFFFFFFF;

  // The box is in screen pixels whatever the superview. Both scrolling view classes inherit from
  // the filling class, so they can be given a colour here too.
  static RAMReference Filled(RAMReference superview, Box pixels, uint32_t colour, ClassNumber viewClass = kFillingClass) {
    RAMReference view = PlaceView(superview, pixels, viewClass);
    WriteWordField(view, _Viewable_color_fixedOffset_, colour);
    return view;
  }
  static Dot Offset(RAMReference view) { return ScrollOffsetOf(view); }
  static void SetOffset(RAMReference view, Dot dot) { SetScrollOffsetOf(view, dot); }
  static void By(RAMReference view, Dot dot) { ScrollViewBy(view, dot); }
  static uint32_t Arrows(RAMReference view) { return uint32_t(ObjectMethod(view.Value(), operation_ArrowState)); }
  // Asks through the object's method, so the answer includes a limit set by the test as well as
  // the inherited one.
  static Dot Maximum(RAMReference view) {
    Dot dot{};
    ObjectMethod(view.Value(), operation_MaximumScrollOffset, Arguments(HostWord(&dot)));
    return dot;
  }
  // Presses the view with the pen going down at the first point and up at
  // the last; answers the view Press answered.
  uint32_t Press(RAMReference view, std::vector<Dot> pixels, bool option) {
    gSamples.clear();
    // Marks the last point alone as done: three points give false, false, true. At least one point
    // is needed, since the start point is read from sample 0.
    for (size_t i = 0; i < pixels.size(); ++i)
      gSamples.push_back({{pixels[i].h * P, pixels[i].v * P}, i + 1 == pixels.size()});
    gAt = 0;
    gOptionKey = option;
    return uint32_t(ObjectMethod(view.Value(), operation_Press, Arguments(touch.Value())));
  }

  RAMReference touch;
};

TEST_F(ScrollingTest, TheOffsetStaysWithinItsLimitsAndOnlyARealChangeScrolls) {
  // A view 100 units high on the screen, with the default limits: down
  // without bound, never across, never above 0.
  RAMReference view = Filled(screen, {10, 10, 110, 60}, kLight, kMicronViewClass);
  // A maximum of 0 across is what forbids sideways scrolling, while the largest 32-bit value
  // leaves the way down open.
  EXPECT_EQ(Maximum(view), (Dot{0, 0x7FFFFFFF}));
  struct Step {
    const char* what;
    bool set;  // SetScrollOffset, else ScrollBy
    Dot dot;
    Dot expected;
    uint32_t scrolls;  // how many DoScrollBy calls it makes
  };
  // Each step starts from the offset the previous one left. Two of them test the arithmetic:
  // 0x7FFFFFFF + 1000 does not fit in 32 bits and must stay at the maximum rather than wrap to a
  // negative offset, and 0x7FFFFFFF + INT32_MIN is -1, which is cut to 0. A sideways request alone
  // is cut to no change, so it must not count as a scroll.
  const Step steps[] = {
      {"nothing to scroll by", false, {0, 0}, {0, 0}, 0},
      {"above and left of the limits", true, {-5, -5}, {0, 0}, 0},
      {"down", false, {0, 300}, {0, 300}, 1},
      {"to where it is", true, {0, 300}, {0, 300}, 0},
      {"across only", false, {500, 0}, {0, 300}, 0},
      {"across and down", false, {500, 20}, {0, 320}, 1},
      {"to the very bottom", true, {0, 0x7FFFFFFF}, {0, 0x7FFFFFFF}, 1},
      {"past the very bottom", false, {0, 1000}, {0, 0x7FFFFFFF}, 0},
      {"back up past the top", false, {0, INT32_MIN}, {0, 0}, 1},
  };
  for (const Step& s : steps) {
    gScrolls = 0;
    // Clearing the dirty boxes and the count per step lets the checks below see this step's
    // effects and no earlier ones.
    ClearDirtyBoxes();
    if (s.set)
      SetOffset(view, s.dot);
    else
      By(view, s.dot);
    EXPECT_EQ(Offset(view), s.expected) << s.what;
    // The stored field is checked beside the answered offset, so a value constrained merely on
    // reading would be noticed.
    EXPECT_EQ(HasScrolling_StoredOffset(view), s.expected) << s.what;
    EXPECT_EQ(gScrolls, s.scrolls) << s.what;
    // A scroll dirties the content; no scroll dirties nothing.
    EXPECT_EQ(NumDirtyBoxes(), s.scrolls) << s.what;
  }
}

TEST_F(ScrollingTest, TheLimitsConstrainEachComponentAndTheMinimumWinsWhenTheyCross) {
  RAMReference view = Filled(screen, {10, 10, 110, 60}, kLight, kMicronViewClass);
  gLimited = true;
  struct Case {
    Dot minimum, maximum, wanted, expected;
  };
  // The components are cut independently: (-1, 901) becomes (0, 900). In the last case the limits
  // cross: 250 is first cut to the maximum of 200, then raised to the minimum of 300. Applying
  // them the other way round would give 200.
  const Case cases[] = {
      {{0, 0}, {400, 900}, {500, 50}, {400, 50}},
      {{0, 0}, {400, 900}, {-1, 901}, {0, 900}},
      {{-100, -100}, {0, 0}, {-50, 10}, {-50, 0}},
      {{300, 300}, {200, 200}, {250, 100}, {300, 300}},
  };
  for (const Case& c : cases) {
    // The limits must be in place before the offset is set, because they are consulted at that
    // moment.
    gMinimum = c.minimum;
    gMaximum = c.maximum;
    SetOffset(view, c.wanted);
    EXPECT_EQ(Offset(view), c.expected) << c.wanted.h << ", " << c.wanted.v;
  }
  // The delta handed on is the change actually made.
  gMinimum = {0, 0};
  gMaximum = {400, 900};
  SetOffset(view, {0, 0});
  // Drops the deltas recorded by the cases and by the return to (0, 0), leaving just the one from
  // the next call.
  gScrollDeltas.clear();
  // From (0, 0) the request for 1000 each way is cut to (400, 900), and that is also the delta
  // expected.
  By(view, {1000, 1000});
  EXPECT_EQ(gScrollDeltas, std::vector<Dot>{(Dot{400, 900})});
}

TEST_F(ScrollingTest, PagesAreThreeQuartersOfTheContentAndEdgesAreTheLimits) {
  gLimited = true;
  gMinimum = {0, 0};
  gMaximum = {10000, 10000};
  struct Case {
    const char* what;
    Dot size;  // units
    OperationNumber operation;
    Dot start, expected;
  };
  // Page up and page left add to the offset; page down and page right take away from it. Three
  // quarters of 100 is 75, so 1000 becomes 1075 or 925. A height of 101 gives 75.75 and the
  // expected step is 76, so the fraction is not simply dropped. The edge operations alter one
  // component and keep the other, except for the beginning and the end, which set both.
  const Case cases[] = {
      {"page up, 100 high", {200, 100}, operation_PageUp, {0, 1000}, {0, 1075}},
      {"page down, 100 high", {200, 100}, operation_PageDown, {0, 1000}, {0, 925}},
      {"page up, 101 high", {200, 101}, operation_PageUp, {0, 0}, {0, 76}},
      {"page left, 200 wide", {200, 100}, operation_PageLeft, {1000, 0}, {1150, 0}},
      {"page right, 200 wide", {200, 100}, operation_PageRight, {1000, 0}, {850, 0}},
      {"page down at the top", {200, 100}, operation_PageDown, {0, 0}, {0, 0}},
      {"to the top", {200, 100}, operation_ScrollToTop, {700, 800}, {700, 0}},
      {"to the bottom", {200, 100}, operation_ScrollToBottom, {700, 800}, {700, 10000}},
      {"to the left", {200, 100}, operation_ScrollToLeft, {700, 800}, {0, 800}},
      {"to the right", {200, 100}, operation_ScrollToRight, {700, 800}, {10000, 800}},
      {"to the beginning", {200, 100}, operation_ScrollToBeginning, {700, 800}, {0, 0}},
      {"to the end", {200, 100}, operation_ScrollToEnd, {700, 800}, {10000, 10000}},
  };
  // The view is created without a placed box because the sizes in the table are units, far smaller
  // than whole pixels would allow.
  RAMReference view = NewView(kMicronViewClass, screen);
  for (const Case& c : cases) {
    SetSize(view, c.size);
    // Every start lies between 0 and 10000, so it is taken as it stands and the operation alone
    // accounts for the result.
    SetOffset(view, c.start);
    Send(view, c.operation);
    EXPECT_EQ(Offset(view), c.expected) << c.what;
  }
  // With the default limits a page across goes nowhere.
  gLimited = false;
  // Goes back to the origin first, as the last case left the offset at 10000 in both directions.
  SetOffset(view, {0, 0});
  // The page would add 150 across, but the inherited maximum there is 0.
  Send(view, operation_PageLeft);
  EXPECT_EQ(Offset(view), (Dot{0, 0}));
}

TEST_F(ScrollingTest, TheArrowStateNamesTheDirectionsStillOpen) {
  RAMReference view = Filled(screen, {10, 10, 110, 60}, kLight, kMicronViewClass);
  // Created with no superview, so it is not on the screen although it shares the limits set below.
  RAMReference away = NewView(kMicronViewClass);
  gLimited = true;
  gMinimum = {0, 0};
  gMaximum = {400, 900};
  struct Case {
    const char* what;
    Dot offset;
    uint32_t expected;
  };
  // A direction is open while the offset is short of the limit on that side: right and down look
  // at the maximum, left and up at the minimum.
  const Case cases[] = {
      {"at the top left", {0, 0}, kScrollRightOpen | kScrollDownOpen},
      {"in the middle", {200, 450}, kScrollLeftOpen | kScrollRightOpen | kScrollUpOpen | kScrollDownOpen},
      {"at the bottom right", {400, 900}, kScrollLeftOpen | kScrollUpOpen},
  };
  for (const Case& c : cases) {
    SetOffset(view, c.offset);
    EXPECT_EQ(Arrows(view), c.expected) << c.what;
  }
  EXPECT_EQ(Arrows(away), 0u) << "not on the screen";
  Send(view, operation_SetVisible, 0);
  EXPECT_EQ(Arrows(view), 0u) << "invisible";
  // The view must be visible again, or the last check would see 0 for that reason instead of for
  // the limits.
  Send(view, operation_SetVisible, 1);
  gMaximum = gMinimum;
  // Brings the offset to the one position the limits now allow, where neither side has room left.
  SetOffset(view, {0, 0});
  EXPECT_EQ(Arrows(view), 0u) << "nowhere to go";
}

TEST_F(ScrollingTest, APressDragsTheContentWithThePenUnlessItShouldBeAnOrdinaryPress) {
  RAMReference view = Filled(screen, {100, 100, 300, 200}, kLight, kScrollerViewClass);
  // The pen goes down at (150, 150) and moves up 20 pixels, then 10 more,
  // then 5 to the left: the content follows up and the offset grows by as
  // much (never across).
  EXPECT_EQ(Press(view, {{150, 150}, {150, 130}, {150, 120}, {145, 120}}, false), Object_DirectID(view).Value());
  // The pen's height went from 150 to 120, giving 30 pixels. The last 5 pixels to the left add
  // nothing, as the inherited maximum across is 0.
  EXPECT_EQ(Offset(view), (Dot{0, 30 * P}));
  EXPECT_EQ(gOrdinaryPresses, 0u);
  // Pulling the content down past its top stops at 0.
  Press(view, {{150, 120}, {150, 200}}, false);
  // The pen moves down 80 pixels from an offset of 30, which would be -50 and is cut to 0.
  EXPECT_EQ(Offset(view), (Dot{0, 0}));

  struct Case {
    const char* what;
    Dot start;
    bool option;
    bool canScroll;
  };
  // Each case breaks one condition for dragging and leaves the others met. The second starts at
  // 350, to the right of the view's edge at 300.
  const Case ordinary[] = {
      {"option key held", {150, 150}, true, true},
      {"outside the view proper", {350, 150}, false, true},
      {"a view that cannot scroll", {150, 150}, false, false},
  };
  for (const Case& c : ordinary) {
    gOrdinaryPresses = 0;
    // A view that cannot scroll has both limits at 0; in the other cases the inherited limits
    // apply and the values set below are not read.
    gLimited = !c.canScroll;
    gMinimum = gMaximum = {0, 0};
    SetOffset(view, {0, 0});
    // The pen travels 40 pixels up, which would show as an offset of 40 pixels if the press were
    // taken for a drag.
    Press(view, {c.start, {c.start.h, c.start.v - 40}}, c.option);
    EXPECT_EQ(gOrdinaryPresses, 1u) << c.what;
    EXPECT_EQ(Offset(view), (Dot{0, 0})) << c.what;
  }
}

// Compares the whole screen with a picture worked out by plain arithmetic, independent of the view
// code being tested.
class ScrollerPictureTest : public ScrollingTest {
 protected:
  ScrollerPictureTest() {
    // Fills a small map with each colour and reads a pixel back, so the expected picture uses the
    // same conversion from colour to pixel value as the drawing does.
    for (uint32_t colour : {kWhite, kLight, kDark, kBlack}) {
      RAMReference map = NewMapOf(8, 1, 2);
      Box box{0, 0, 8 * P, P};
      FillBox(map, nilObject, &box, colour, 0);
      raw[colour] = Raw(map, 0, 0);
    }
  }
  // The 2-bit value each colour fills with.
  std::map<uint32_t, uint32_t> raw;
  // What the screen must show: white everywhere, the scroller's box light,
  // and each subview's box (in pixels, before scrolling) moved up and left
  // by the offset, clipped to the scroller's box, in its colour.
  struct Painted {
    Box pixels;
    uint32_t colour;
  };
  // Builds the expected screen row by row, 480 pixels across and 320 down, starting from white. A
  // colour other than the four entered by the constructor would silently count as 0, because the
  // map lookup adds missing entries.
  std::vector<uint32_t> Oracle(Box scroller, const std::vector<Painted>& subviews, Dot offsetPixels) {
    std::vector<uint32_t> pixels(480 * 320, raw[kWhite]);
    auto paint = [&](Box b, uint32_t colour) {
      const uint32_t ink = raw[colour];
      // The loop bounds do the clipping. The subview at 300 to 340 lies below the scroller's
      // bottom of 190 at offset 0, so nothing is drawn; at offset 150 it covers 150 to 190 and
      // shows in full.
      for (int32_t v = std::max(b.top, scroller.top); v < std::min(b.bottom, scroller.bottom); ++v)
        for (int32_t h = std::max(b.left, scroller.left); h < std::min(b.right, scroller.right); ++h)
          pixels[size_t(v * 480 + h)] = ink;
    };
    // The scroller's background goes first so that the subviews land on top of it.
    paint(scroller, kLight);
    for (const Painted& s : subviews)
      paint(Box{s.pixels.left - offsetPixels.h, s.pixels.top - offsetPixels.v, s.pixels.right - offsetPixels.h,
                s.pixels.bottom - offsetPixels.v},
            s.colour);
    return pixels;
  }
};

TEST_F(ScrollerPictureTest, SubviewsMoveWithTheOffsetAndTheRedrawShowsWhatTheScrollUncovered) {
  const Box box{40, 30, 240, 190};
  RAMReference backdrop = Filled(screen, {0, 0, 480, 320}, kWhite);
  (void)backdrop;
  RAMReference scroller = Filled(screen, box, kLight, kScrollerViewClass);
  const std::vector<Painted> subviews = {
      {{60, 50, 140, 90}, kDark}, {{100, 150, 220, 260}, kBlack}, {{50, 300, 200, 340}, kDark}};
  std::vector<RAMReference> views;
  for (const Painted& s : subviews) views.push_back(Filled(scroller, s.pixels, s.colour));
  // Draws the whole scene once. The redraw also uses up the dirty boxes, which the count of
  // exactly one after a scroll depends on.
  Intrinsic(intrinsic_DirtyAll);
  Intrinsic(intrinsic_RedrawNow);
  EXPECT_EQ(Snapshot(screenCanvas), Oracle(box, subviews, {0, 0}));

  struct Scroll {
    const char* picture;
    Dot offsetPixels;
  };
  // These are absolute offsets, not distances: the moves are 70 down, 80 further down, then 140
  // back, so both directions of uncovering are drawn.
  const Scroll scrolls[] = {{"scroller-down-70", {0, 70}}, {"scroller-down-150", {0, 150}}, {"scroller-back-10", {0, 10}}};
  for (const Scroll& s : scrolls) {
    // Position and offset are read before the scroll, since the check compares changes and not
    // absolute places.
    const Dot before = Origin(views[0]);
    const Dot was = Offset(scroller);
    SetOffset(scroller, {s.offsetPixels.h * P, s.offsetPixels.v * P});
    // The subviews moved by as much as the offset changed, the other way.
    const Dot after = Origin(views[0]);
    // Going from 70 to 150, for example, must move the subview by 70 - 150 = -80 pixels, that is
    // upwards.
    EXPECT_EQ(after.v - before.v, was.v - s.offsetPixels.v * P) << s.picture;
    // Only the scroller's content was dirtied.
    ASSERT_EQ(NumDirtyBoxes(), 1u) << s.picture;
    EXPECT_EQ(DirtyBoxAt(0).box, (Box{box.left * P, box.top * P, box.right * P, box.bottom * P})) << s.picture;
    Intrinsic(intrinsic_RedrawNow);
    Picture(s.picture, screenCanvas);
    // Comparing the entire screen also shows that nothing outside the scroller was disturbed and
    // that no trace of the old positions remains.
    EXPECT_EQ(Snapshot(screenCanvas), Oracle(box, subviews, s.offsetPixels)) << s.picture;
  }
}

}  // namespace
