// The scroll box: its bottom follows its lowest subview (scroll arrows left
// out) and limits the scroll, it pages by its whole height, a moved subview
// snaps to the next free grid spot only with a grid and without the option
// key (or always in a control scene), and dragging the content leaves its
// arrows where they are on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewWorld.h"

// The macro names the generated header that the include right below it brings in, so these two
// lines belong together and the name is set again for the next pair.
#define TAVEL_GENERATED_HEADER "ScrollBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates are fixed point with 256 units to a pixel: 40 * P is 40 pixels, and half a pixel is
// 128.
constexpr int32_t P = 256;
// Stand-ins at the numbers the box asks about: a scroll arrow and a control
// scene; and the pen.
constexpr ClassNumber kArrowStandInClass{252};
constexpr ClassNumber kControlSceneStandInClass{569};
constexpr ClassNumber kScriptedTouchClass{1969};
constexpr IntrinsicNumber kOptionKey{0x5b};

constexpr CodeWord kDone = SystemCode(18920), kLatest = SystemCode(18921), kStart = SystemCode(18922),
                   kStartOption = SystemCode(18923), kOptionKeyCode = SystemCode(18924);

// One step of a scripted pen: where it is, in units, and whether the press is over by then.
struct Sample {
  Dot point;
  bool done;
};
std::vector<Sample> gSamples;
// Index of the current sample. The touch routines below share it, and asking whether the press is
// done is what moves it on.
size_t gAt = 0;
bool gOptionKeyDown = false;

// A method that answers a point writes it through the host address in its first argument word; the
// word it returns carries nothing.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class ScrollBoxTest : public ViewWorld, public ::testing::Test {
 protected:
  ScrollBoxTest() {
    using R = NativeCodeTable;
    // Steps the script before answering. With three samples the first call moves to sample 1, the
    // second to sample 2, and further calls stay there. The script therefore needs at least one
    // sample, and its last one must be done or a drag loop would never end.
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    // Reading the latest point does not advance the script, so it may be asked repeatedly between
    // two calls of the routine above and gives the same point.
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[0].point);
    });
    // The touch's own answer about the option key is fixed at 0, so a scripted press can become a
    // drag. It is separate from gOptionKeyDown, which the intrinsic below reports to the snapping
    // code.
    R::RegisterSystemRoutine(kStartOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kOptionKeyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKeyDown ? 1 : 0;
    });
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value());
    world.classes.DefineClass(kHasScrollingClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasScrollingOperations()))});
    world.classes.DefineClass(kScrollableByMicronClass, {.precedence = {hasScrolling, 1},
                                                         .operations = Sorted(Listed(ScrollableByMicronOperations()))});
    world.classes.DefineClass(kScrollerClass,
                              {.precedence = {micron, hasScrolling, 1}, .operations = Sorted(Listed(ScrollerOperations()))});
    // Byte offset just past the box's own fields. The scrolling mixin's fields are laid there, so
    // they cannot overlap the grid, arrow and bottom fields.
    constexpr uint32_t kFields = _ScrollBox_fixedOffset_ + _ScrollBox_leafSize_;
    world.classes.DefineClass(
        kScrollBoxClass,
        {.precedence = {scroller, micron, hasScrolling, box, hasBorder, background, view, 1},
         .operations = Sorted(Listed(ScrollBoxOperations())),
         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasScrollingClass, kFields}}});
    // Sizes here are in words, hence the division by 4; the 2 extra words hold the mixin's scroll
    // offset, h and v. This must stay in step with the mixin offset given above.
    world.SetFixedWords(kScrollBoxClass, kFields / 4 + 2);
    for (ClassNumber k : {kHasScrollingClass, kScrollableByMicronClass, kScrollerClass}) world.SetFixedWords(k, 0);
    world.classes.DefineClass(kArrowStandInClass, {.precedence = {view, 1}});
    world.SetFixedWords(kArrowStandInClass, kViewWords);
    world.classes.DefineClass(kControlSceneStandInClass, {.precedence = {1}});
    world.SetFixedWords(kControlSceneStandInClass, 0);
    std::vector<MethodEntry> input = {
        NativeEntry(kDoneOperation.Value(), kDone), NativeEntry(operation_StartOptionKey.Value(), kStartOption),
        NativeEntry(kLatestPointOperation.Value(), kLatest), NativeEntry(kStartPointOperation.Value(), kStart)};
    // The entries are sorted by operation number here, so the order in which they are written
    // above does not matter.
    std::sort(input.begin(), input.end(),
              [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kScriptedTouchClass, {.precedence = {1}, .operations = input});
    world.SetFixedWords(kScriptedTouchClass, 0);
    UseScreenCanvases();
    CentreScreen();
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // Globals outlive a fixture, so the key is released before every test as well as after it.
    gOptionKeyDown = false;
    // The box covers (100, 50) to (300, 250): its centre, the origin of its
    // subviews, is (200, 150), and it is 200 pixels high.
    scrollBox = PlaceView(screen, {100, 50, 300, 250}, kScrollBoxClass);
  }
  ~ScrollBoxTest() override {
    gOptionKeyDown = false;
    // The snapping test ends with a control scene still current; clearing it keeps that scene from
    // reaching the tests that follow.
    iCurrentScene = nilObject;
  }

  // Writes the fields directly, in units. A zero in either component of the size means there is no
  // grid to snap to.
  void SetGrid(Dot size, Dot offset) {
    WriteWordField(scrollBox, _ScrollBox_gridSize_h_fixedOffset_, uint32_t(size.h));
    WriteWordField(scrollBox, _ScrollBox_gridSize_v_fixedOffset_, uint32_t(size.v));
    WriteWordField(scrollBox, _ScrollBox_gridOffset_h_fixedOffset_, uint32_t(offset.h));
    WriteWordField(scrollBox, _ScrollBox_gridOffset_v_fixedOffset_, uint32_t(offset.v));
  }
  // Reads the stored value, which is brought up to date by Moved; call that first after adding or
  // placing subviews. The cast restores the sign of the raw word.
  int32_t Bottom() const { return int32_t(ReadWordField(scrollBox, _ScrollBox_maximumSubviewBottom_fixedOffset_)); }
  // With nilObject the box brings its bottom up to date without having a view to snap.
  void Moved(RAMReference moved) { Send(scrollBox, operation_MovedContents, moved.Value()); }
  uint32_t Arrows() const { return uint32_t(ObjectMethod(scrollBox.Value(), operation_ArrowState)); }

  RAMReference touch;
  RAMReference scrollBox;
};

// The grid step of 40 pixels matters to the limit: 190 - 40 = 150 is the furthest offset the steps
// below can reach.
TEST_F(ScrollBoxTest, TheLowestSubviewLimitsTheScrollAndAPageIsTheWholeHeight) {
  SetGrid({40 * P, 40 * P}, {10 * P, 10 * P});
  PlaceView(scrollBox, {140, 50, 160, 70});
  // Its bottom edge lies 190 pixels below the box's centre.
  PlaceView(scrollBox, {100, 300, 140, 340});
  // An arrow lower still is left out.
  const RAMReference arrow = PlaceView(scrollBox, {280, 400, 296, 416}, kArrowStandInClass);
  Moved(nilObject);
  // The lowest ordinary subview ends at 340 and the box's centre is at 150, giving 190. Had the
  // arrow counted, its edge at 416 would have given 266.
  EXPECT_EQ(Bottom(), 190 * P);
  EXPECT_EQ(Arrows(), kScrollDownOpen);
  // The limit is the bottom less one grid step.
  struct Step {
    const char* what;
    OperationNumber operation;
    int32_t expected;  // pixels
    uint32_t arrows;
  };
  // The steps run in order, each from the offset the last one left: 0 + 200 is cut to 150, then
  // 150 - 200 is cut to 0. Reordering them changes what they prove.
  const Step steps[] = {
      {"a page up: the whole height, cut at the limit", operation_PageUp, 150, kScrollUpOpen},
      {"a page down: the whole height, cut at the top", operation_PageDown, 0, kScrollDownOpen},
      {"to the bottom", operation_ScrollToBottom, 150, kScrollUpOpen},
  };
  for (const Step& s : steps) {
    Send(scrollBox, s.operation);
    EXPECT_EQ(ScrollOffsetOf(scrollBox), (Dot{0, s.expected * P})) << s.what;
    EXPECT_EQ(Arrows(), s.arrows) << s.what;
  }
  // Half a page short of the bottom the content can still come from below.
  SetScrollOffsetOf(scrollBox, {0, 89 * P});
  // At 89 the lowest edge is 190 - 89 = 101 pixels below the centre, one more than the box's half
  // height of 100, so some content is still hidden.
  EXPECT_EQ(Arrows(), kScrollUpOpen | kScrollDownOpen);
  SetScrollOffsetOf(scrollBox, {0, 90 * P});
  // At 90 that edge meets the box's lower edge exactly and the down arrow closes, although the
  // offset itself may still grow to 150.
  EXPECT_EQ(Arrows(), kScrollUpOpen);
  (void)arrow;
}

TEST_F(ScrollBoxTest, AMovedSubviewSnapsToTheNextFreeGridSpotOnlyWithAGridAndWithoutTheOptionKey) {
  // The first grid spot is (110, 60); a subview stands on the second,
  // (150, 60). The moved view lies over the first spot, which it must not
  // block for itself.
  PlaceView(scrollBox, {140, 50, 160, 70});
  const RAMReference scene = Object_NewNear(kControlSceneStandInClass, transientCluster, 0);
  // The centre of the view as placed, (112.5, 62.5) pixels. Multiplying by P before halving keeps
  // the half pixel.
  const Dot dropped{(100 + 125) * P / 2, (50 + 75) * P / 2};
  struct Case {
    const char* what;
    Dot grid;
    bool option;
    bool controlScene;
    Dot expected;
  };
  const Case cases[] = {
      {"on the grid", {40 * P, 40 * P}, false, false, {110 * P, 60 * P}},
      {"no vertical grid", {40 * P, 0}, false, false, dropped},
      {"no horizontal grid", {0, 40 * P}, false, false, dropped},
      {"option key held", {40 * P, 40 * P}, true, false, dropped},
      {"option key held in a control scene", {40 * P, 40 * P}, true, true, {110 * P, 60 * P}},
  };
  for (const Case& c : cases) {
    // Every case gets a fresh view, because a snap changes the position that the next case would
    // start from.
    const RAMReference moved = PlaceView(scrollBox, {100, 50, 125, 75});
    SetGrid(c.grid, {10 * P, 10 * P});
    gOptionKeyDown = c.option;
    // Both the key and the scene must be set before Moved, which is when the box decides whether
    // to snap.
    iCurrentScene = c.controlScene ? scene : nilObject;
    Moved(moved);
    EXPECT_EQ(Origin(moved), c.expected) << c.what;
    // Left in place, this view would occupy the first grid spot and push the next case's view past
    // it.
    Viewable_Unlink(moved);
  }
}

TEST_F(ScrollBoxTest, DraggingTheContentLeavesTheArrowsInPlace) {
  const RAMReference content = PlaceView(scrollBox, {100, 300, 140, 340});
  const RAMReference top = PlaceView(scrollBox, {280, 52, 296, 68}, kArrowStandInClass);
  const RAMReference bottom = PlaceView(scrollBox, {280, 232, 296, 248}, kArrowStandInClass);
  // The box learns which subviews are its arrows from these two fields, so they are filled in
  // before the press.
  WriteReferenceField(scrollBox, _ScrollBox_topArrow_fixedOffset_, top);
  WriteReferenceField(scrollBox, _ScrollBox_bottomArrow_fixedOffset_, bottom);
  // Refreshes the bottom, and with it the scroll limit, so that the content gives the drag room to
  // move.
  Moved(nilObject);
  const Dot topBefore = Origin(top), bottomBefore = Origin(bottom), contentBefore = Origin(content);
  // The pen goes down at (200, 200) and moves up 50 pixels.
  gSamples = {{{200 * P, 200 * P}, false}, {{200 * P, 170 * P}, false}, {{200 * P, 150 * P}, true}};
  // The script must start again at its first sample, since the index may be left over from an
  // earlier test.
  gAt = 0;
  EXPECT_EQ(ObjectMethod(scrollBox.Value(), operation_Press, Arguments(touch.Value())),
            Object_DirectID(scrollBox).Value());
  // The pen went from 200 up to 150, and the offset grows by the same 50 pixels as the content
  // rises.
  EXPECT_EQ(ScrollOffsetOf(scrollBox), (Dot{0, 50 * P}));
  EXPECT_EQ(Origin(content), (Dot{contentBefore.h, contentBefore.v - 50 * P}));
  // An arrow that scrolled along with the content would now be 50 pixels higher.
  EXPECT_EQ(Origin(top), topBefore);
  EXPECT_EQ(Origin(bottom), bottomBefore);
  // Both are back in the box.
  EXPECT_EQ(Viewable_Superview(top), Object_DirectID(scrollBox));
  EXPECT_EQ(Viewable_Superview(bottom), Object_DirectID(scrollBox));
}

}  // namespace
