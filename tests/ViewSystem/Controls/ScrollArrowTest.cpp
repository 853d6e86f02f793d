// Scroll arrows that are views of their own: each direction and step a tap
// takes (pages, fine steps, the ends with the option key), an arrow shown
// exactly while one of its ways is open, a missing or invisible target
// hiding the arrow and nothing more, a fine arrow on a card sliding the
// card, an arrow pair inside its scroller staying put on the screen, the
// target's notices, and the repositioning arrow following the bottom of the
// scene's display area.
#include "ViewSystem/Controls/ScrollArrow.h"

#include <gtest/gtest.h>

#include "ControlsWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ScrollBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollArrow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RepositioningScrollArrow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;
// The target: a view scrollable by units down to a limit the test sets,
// and a scroller with the same limit. Fakes at the published numbers: a
// card that scrolls and a scene with a display area. And the pen.
constexpr ClassNumber kTargetClass{1980}, kScrollerTargetClass{1981}, kScriptedTouchClass{1983};
constexpr ClassNumber kCardClass{50}, kSceneClass{277};
constexpr OperationNumber kDisplayAreaOperation{0x328};
constexpr CodeWord kMaximum = SystemCode(19720), kDisplayArea = SystemCode(19721), kOption = SystemCode(19722);

int32_t gBottomLimit = 0;
int32_t gDisplayBottom = 0;
bool gOptionKey = false;

class ScrollArrowTest : public ControlsWorld, public ::testing::Test {
 protected:
  ScrollArrowTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kMaximum, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = Dot{0, gBottomLimit};
      return 0;
    });
    R::RegisterSystemRoutine(kDisplayArea, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The keyboard flag must be asked for.
      const int32_t bottom = (a.words[1] & 0xFF) != 0 ? gDisplayBottom : 320 * P;
      *reinterpret_cast<Box*>(uintptr_t(a.words[0])) = Box{0, 0, 480 * P, bottom};
      return 0;
    });
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    EnterScrollArrowRoutines();
    auto& classes = world.classes;
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value()),
                   arrow = uint16_t(kScrollArrowClass.Value());
    DefineScrollingClasses();
    const std::vector<MixinFieldsOffset> offsetField = {{kHasScrollingClass, kViewWords * 4}};
    const std::vector<MethodEntry> limit = {NativeEntry(operation_MaximumScrollOffset.Value(), kMaximum)};
    classes.DefineClass(kTargetClass, {.precedence = {micron, hasScrolling, view, 1}, .operations = limit,
                                       .mixinOffsets = offsetField});
    classes.DefineClass(kScrollerTargetClass, {.precedence = {scroller, micron, hasScrolling, view, 1},
                                               .operations = limit, .mixinOffsets = offsetField});
    classes.DefineClass(kCardClass, {.precedence = {micron, hasScrolling, view, 1}, .mixinOffsets = offsetField});
    for (ClassNumber k : {kTargetClass, kScrollerTargetClass, kCardClass}) world.SetFixedWords(k, kViewWords + 2);
    classes.DefineClass(kSceneClass, {.precedence = {1}, .operations = {NativeEntry(kDisplayAreaOperation.Value(), kDisplayArea)}});
    world.SetFixedWords(kSceneClass, 0);
    classes.DefineClass(kScriptedTouchClass,
                        {.precedence = {1}, .operations = {NativeEntry(kAnyOptionKeyOperation.Value(), kOption)}});
    world.SetFixedWords(kScriptedTouchClass, 0);
    classes.DefineClass(kScrollArrowClass,
                        {.precedence = {stamp, view, 1}, .operations = Sorted(Listed(ScrollArrowOperations()))});
    world.SetFixedWords(kScrollArrowClass, _ScrollArrow_target_fixedOffset_ / 4 + 1);
    classes.DefineClass(kRepositioningScrollArrowClass,
                        {.precedence = {arrow, stamp, view, 1},
                         .operations = Sorted(Listed(RepositioningScrollArrowOperations()))});
    world.SetFixedWords(kRepositioningScrollArrowClass, _RepositioningScrollArrow_bottomSpacing_fixedOffset_ / 4 + 1);
    // The scroll box, whose arrows are real ones now.
    constexpr uint32_t kBoxFields = _ScrollBox_fixedOffset_ + _ScrollBox_leafSize_;
    classes.DefineClass(kScrollBoxClass,
                        {.precedence = {scroller, micron, hasScrolling, uint16_t(kBoxClass.Value()),
                                        uint16_t(kHasBorderClass.Value()), uint16_t(kBackgroundWithBorderClass.Value()),
                                        view, 1},
                         .operations = Sorted(Listed(ScrollBoxOperations())),
                         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasScrollingClass, kBoxFields}}});
    world.SetFixedWords(kScrollBoxClass, kBoxFields / 4 + 2);
    gBottomLimit = 400 * P;
    gOptionKey = false;
    iCurrentTouchInput = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // The target covers (100, 40) to (300, 140): 100 pixels high, paging
    // by 75.
    target = PlaceView(screen, {100, 40, 300, 140}, kTargetClass);
  }
  ~ScrollArrowTest() override {
    iCurrentTouchInput = nilObject;
    iCurrentScene = nilObject;
    gOptionKey = false;
  }

  // An arrow serving the directions for the target, shown on the screen
  // (or in the given superview) at the screen pixel.
  RAMReference NewArrow(uint32_t flags, RAMReference scrolled, Dot pixel, int32_t amount = 0,
                        RAMReference superview = nilObject, ClassNumber arrowClass = kScrollArrowClass) {
    const RAMReference arrow = NewStamp(nilObject, nilObject, {0, 0}, arrowClass);
    WriteWordField(arrow, _ScrollArrow_scrollFlags_fixedOffset_, flags);
    WriteWordField(arrow, _ScrollArrow_scrollAmount_fixedOffset_, uint32_t(amount));
    WriteReferenceField(arrow, _ScrollArrow_target_fixedOffset_, scrolled);
    const RAMReference into = superview.IsNil() ? screen : superview;
    const Dot base = Origin(into);
    const Dot relative{pixel.h * P - base.h, pixel.v * P - base.v};
    ObjectMethod(arrow.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&relative)));
    Viewable_SwitchContainer(arrow, into);
    return arrow;
  }
  static bool Shown(RAMReference view) { return (Viewable_ViewFlags(view) & view_flags::kVisible) != 0; }
  static RAMReference Touch(RAMReference arrow) {
    return RAMReference(uint32_t(ObjectMethod(arrow.Value(), operation_Touch, Arguments(iCurrentTouchInput.Value()))));
  }

  RAMReference target;
};

TEST_F(ScrollArrowTest, ATapScrollsEachWayOfTheArrowByPagesByItsStepOrToTheEnd) {
  constexpr uint32_t kUp = kScrollUpOpen, kDown = kScrollDownOpen, kFine = kScrollArrowFine;
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t amount;  // pixels
    bool option;
    int32_t before, after;  // the target's offset, pixels
    bool shownAfter;
  };
  const Case cases[] = {
      {"down by a page", kDown, 0, false, 0, 75, true},
      {"up by a page", kUp, 0, false, 150, 75, true},
      {"up by a page to the top, which hides it", kUp, 0, false, 50, 0, false},
      {"down by its step", kDown | kFine, 10, false, 0, 10, true},
      {"up by its step", kUp | kFine, 10, false, 50, 40, true},
      {"down with the option key: the very end", kDown, 0, true, 0, 400, false},
      {"up with the option key: the top", kUp | kFine, 10, true, 250, 0, false},
      {"both ways: down a page, then up a page", kUp | kDown, 0, false, 100, 100, true},
      {"up at the top: hidden, it does nothing", kUp, 0, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetScrollOffsetOf(target, {0, c.before * P});
    const RAMReference arrow = NewArrow(c.flags, target, {310, 60}, c.amount * P);
    gOptionKey = c.option;
    EXPECT_EQ(Touch(arrow), arrow) << c.what;
    EXPECT_EQ(ScrollOffsetOf(target), (Dot{0, c.after * P})) << c.what;
    EXPECT_EQ(Shown(arrow), c.shownAfter) << c.what;
    EXPECT_EQ(ReadWordField(arrow, _ScrollArrow_scrollState_fixedOffset_),
              uint32_t(ObjectMethod(target.Value(), operation_ArrowState)))
        << c.what;
    Viewable_Unlink(arrow);
  }
}

TEST_F(ScrollArrowTest, AnArrowWithoutAVisibleTargetHidesItselfAndScrollsNothing) {
  SetScrollOffsetOf(target, {0, 100 * P});
  const RAMReference shown = NewArrow(kScrollDownOpen, target, {310, 60});
  ASSERT_TRUE(Shown(shown));
  struct Case {
    const char* what;
    bool nilTarget;
  };
  for (const Case& c : {Case{"no target", true}, Case{"an invisible target", false}}) {
    const RAMReference arrow = NewArrow(kScrollDownOpen, target, {310, 60});
    ASSERT_TRUE(Shown(arrow)) << c.what;
    if (c.nilTarget)
      WriteReferenceField(arrow, _ScrollArrow_target_fixedOffset_, nilObject);
    else
      ObjectMethod(target.Value(), operation_SetVisible, Arguments(0u));
    Send(arrow, operation_Action);
    // A missing target leaves the arrow as it is; an invisible one hides it.
    EXPECT_EQ(Shown(arrow), c.nilTarget) << c.what;
    EXPECT_EQ(ScrollOffsetOf(target), (Dot{0, 100 * P})) << c.what;
    ObjectMethod(target.Value(), operation_SetVisible, Arguments(1u));
    Viewable_Unlink(arrow);
  }
  // The target's notice shows the arrow again; a notice that the target
  // goes away hides it.
  ObjectMethod(target.Value(), operation_SetVisible, Arguments(0u));
  ObjectMethod(shown.Value(), operation_Notice, Arguments(target.Value(), 0u));
  EXPECT_FALSE(Shown(shown));
  ObjectMethod(target.Value(), operation_SetVisible, Arguments(1u));
  ObjectMethod(shown.Value(), operation_Notice, Arguments(target.Value(), 0u));
  EXPECT_TRUE(Shown(shown));
  ObjectMethod(shown.Value(), operation_Notice, Arguments(target.Value(), 1u));
  EXPECT_FALSE(Shown(shown));
}

TEST_F(ScrollArrowTest, AFineArrowOnACardSlidesTheCardAndWithTheOptionKeyScrollsIt) {
  const RAMReference card = PlaceView(screen, {100, 150, 300, 250}, kCardClass);
  const Dot origin = Origin(card);
  // A fine down arrow moves the card up by its step.
  const RAMReference down = NewArrow(kScrollDownOpen | kScrollArrowFine, card, {310, 240}, 12 * P);
  Send(down, operation_Action);
  EXPECT_EQ(Origin(card), (Dot{origin.h, origin.v - 12 * P}));
  EXPECT_EQ(ScrollOffsetOf(card), (Dot{0, 0}));
  // With the option key the card's content scrolls instead.
  gOptionKey = true;
  Send(down, operation_Action);
  EXPECT_EQ(Origin(card), (Dot{origin.h, origin.v - 12 * P}));
  EXPECT_EQ(ScrollOffsetOf(card), (Dot{0, 0x7FFFFFFF}));
}

TEST_F(ScrollArrowTest, AnArrowPairInsideItsScrollerKeepsItsPlaceOnTheScreen) {
  const RAMReference scroller = PlaceView(screen, {100, 150, 300, 250}, kScrollerTargetClass);
  const RAMReference content = PlaceView(scroller, {120, 170, 200, 200});
  const RAMReference up = NewArrow(kScrollUpOpen, scroller, {290, 160}, 0, scroller);
  const RAMReference down = NewArrow(kScrollDownOpen, scroller, {290, 240}, 0, scroller);
  const Dot upAt = Origin(up), downAt = Origin(down), contentAt = Origin(content);
  struct Step {
    const char* what;
    RAMReference arrow;
    int32_t offset;  // pixels, after
  };
  const Step steps[] = {{"down a page", down, 75}, {"down again", down, 150}, {"up a page", up, 75}};
  for (const Step& s : steps) {
    Send(s.arrow, operation_Action);
    EXPECT_EQ(ScrollOffsetOf(scroller), (Dot{0, s.offset * P})) << s.what;
    // The content moved with the scroll; the arrows did not.
    EXPECT_EQ(Origin(content), (Dot{contentAt.h, contentAt.v - s.offset * P})) << s.what;
    EXPECT_EQ(Origin(up), upAt) << s.what;
    EXPECT_EQ(Origin(down), downAt) << s.what;
    EXPECT_EQ(Viewable_Superview(up), scroller) << s.what;
    EXPECT_EQ(Viewable_Superview(down), scroller) << s.what;
    EXPECT_TRUE(Shown(up) && Shown(down)) << s.what;
  }
}

TEST_F(ScrollArrowTest, ArrowsInAScrollBoxAreLeftOutOfItsBottomPageItByItsHeightAndStayPut) {
  // The box covers (100, 50) to (300, 250); its lowest content ends 190
  // pixels below its centre, and the arrows below that do not count.
  const RAMReference box = PlaceView(screen, {100, 50, 300, 250}, kScrollBoxClass);
  WriteWordField(box, _ScrollBox_gridSize_v_fixedOffset_, uint32_t(40 * P));
  PlaceView(box, {100, 300, 140, 340});
  const RAMReference up = NewArrow(kScrollUpOpen, box, {290, 60}, 0, box);
  const RAMReference down = NewArrow(kScrollDownOpen, box, {290, 400}, 0, box);
  WriteReferenceField(box, _ScrollBox_topArrow_fixedOffset_, up);
  WriteReferenceField(box, _ScrollBox_bottomArrow_fixedOffset_, down);
  Send(box, operation_ChangedContents);
  EXPECT_EQ(ReadWordField(box, _ScrollBox_maximumSubviewBottom_fixedOffset_), uint32_t(190 * P));
  Send(up, operation_UpdateVisibility);
  Send(down, operation_UpdateVisibility);
  EXPECT_FALSE(Shown(up));
  ASSERT_TRUE(Shown(down));
  const Dot upAt = Origin(up), downAt = Origin(down);
  // A page is the whole height, cut at the bottom less one grid step.
  Send(down, operation_Action);
  EXPECT_EQ(ScrollOffsetOf(box), (Dot{0, 150 * P}));
  Send(up, operation_UpdateVisibility);
  EXPECT_TRUE(Shown(up));
  EXPECT_FALSE(Shown(down));
  Send(up, operation_Action);
  EXPECT_EQ(ScrollOffsetOf(box), (Dot{0, 0}));
  EXPECT_EQ(Origin(up), upAt);
  EXPECT_EQ(Origin(down), downAt);
}

TEST_F(ScrollArrowTest, ARepositioningArrowFollowsTheBottomOfTheDisplayArea) {
  iCurrentScene = Object_NewNear(kSceneClass, transientCluster, 0);
  gDisplayBottom = 320 * P;
  SetScrollOffsetOf(target, {0, 100 * P});
  const RAMReference arrow = NewStamp(nilObject, nilObject, {0, 0}, kRepositioningScrollArrowClass);
  WriteWordField(arrow, _ScrollArrow_scrollFlags_fixedOffset_, kScrollDownOpen);
  WriteReferenceField(arrow, _ScrollArrow_target_fixedOffset_, target);
  WriteWordField(arrow, _RepositioningScrollArrow_bottomSpacing_fixedOffset_, uint32_t(20 * P));
  const Dot relative{50 * P, 0};
  ObjectMethod(arrow.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&relative)));
  Viewable_SwitchContainer(arrow, screen);
  const int32_t h = Origin(arrow).h;
  // Shown, it sits 20 pixels above the bottom of the display area.
  EXPECT_EQ(Origin(arrow), (Dot{h, 300 * P}));
  EXPECT_TRUE(Shown(arrow));
  // A keyboard takes the lower 120 pixels, then goes.
  for (int32_t bottom : {200, 320}) {
    gDisplayBottom = bottom * P;
    Send(arrow, operation_DisplayAreaChanged);
    EXPECT_EQ(Origin(arrow), (Dot{h, (bottom - 20) * P})) << bottom;
  }
  // Hidden, its vertical place is forgotten.
  Viewable_Unlink(arrow);
  Dot after{};
  ObjectMethod(arrow.Value(), operation_RelativeOrigin, Arguments(HostWord(&after)));
  EXPECT_EQ(after, (Dot{50 * P, 0}));
}

}  // namespace
