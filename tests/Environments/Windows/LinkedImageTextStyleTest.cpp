// Text styles travelling as coupons on the booted linked image: a text
// style coupon dropped on a text field gives its text the coupon's face and
// size while the field keeps its own alignment, and a combination that is
// one of the standard styles leaves that standard style alive.
#include <gtest/gtest.h>

#include <vector>

#include "SwappedRoutine.h"

#include "Environments/Windows/SimulatedDevice.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/Keyboards/StyleChoiceBox.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The name is defined anew before each include to choose the header brought in. No #undef stands
// between the two different definitions, so the included file has to clear the name itself.
#define TAVEL_GENERATED_HEADER "ChoiceBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// One whole level of a control, in 16.16 fixed point: F + F / 2 is one and a half.
constexpr int32_t F = 0x10000;
// Screen coordinates count 256 units to a pixel, so Px(24) is 6144.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}

// Gives each test a text field 200 by 30 pixels, placed on the screen at (10, 10), on a device
// powered on just for that test.
class LinkedImageTextStyleTest : public ::testing::Test {
 protected:
  LinkedImageTextStyleTest() {
    PowerOnSimulatedDevice();
    // The internals and the selection are set up before the field is created, so they are already
    // there when it is.
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const NewViewableParameters onScreen{iScreen.Value(), {Px(10), Px(10)}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&onScreen));
    Viewable_SetContentSize(field, {Px(200), Px(30)});
  }
  ~LinkedImageTextStyleTest() override { PowerOffSimulatedDevice(); }

  // Makes a coupon with no superview, holding the given style.
  static RAMReference NewCoupon(RAMReference style) {
    const NewViewableParameters loose{0, {0, 0}};
    const RAMReference coupon = Object_NewTransient(kTextStyleCouponClass, HostWord(&loose));
    Send(coupon, operation_GiveObjectToCoupon, Arguments(style.Value(), 1u));
    return coupon;
  }
  // Asks the field afresh each time, since applying a coupon may give its text another style
  // object.
  RAMReference FieldStyle() const { return RAMReference(Send(field, operation_TextStyle, Arguments(uint32_t(kTextPart)))); }
  // A drop point 20 pixels right of and 10 below the corner of the content box, well inside its
  // 200 by 30 pixels.
  Dot InTheText() const {
    Box content{};
    Viewable_ContentBox(field, &content);
    return {content.left + Px(20), content.top + Px(10)};
  }

  SimulatorWorld world_;
  RAMReference field;
};

TEST_F(LinkedImageTextStyleTest, AStyleCouponGivesTheTextItsFaceAndSizeButTheTextKeepsItsAlignment) {
  // In every row the two alignments differ and the coupon's size is not the field's 12, so keeping
  // the wrong one of either cannot pass unnoticed.
  struct Case {
    const char* what;
    int16_t fieldAlignment;
    uint32_t couponSize;
    int16_t couponAlignment;
  };
  const Case cases[] = {
      {"centred coupon on left-aligned text", kLeftAlignment, 14, kCenterAlignment},
      {"left coupon on right-aligned text", kRightAlignment, 10, kLeftAlignment},
      {"right coupon on centred text", kCenterAlignment, 18, kRightAlignment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the field back to 12 points with this row's alignment, so the size left by the row
    // before does not carry over.
    Send(field, operation_SetTextStyle, Arguments(TextStyle_Align(iBook12, c.fieldAlignment).Value(), uint32_t(kTextPart)));
    // Size first, then alignment: the first row makes a centred style of 14 points out of the
    // 12-point one.
    const RAMReference couponStyle = TextStyle_Align(TextStyle_MakePointSize(iBook12, c.couponSize), c.couponAlignment);
    const RAMReference coupon = NewCoupon(couponStyle);
    EXPECT_EQ(Object_DirectID(RAMReference(Send(coupon, operation_TextStyle, Arguments(0u)))),
              Object_DirectID(RAMReference(Send(coupon, operation_CouponObject))))
        << "the coupon's style for any part";
    // Passed by address below, so it has to be a local variable that outlives the call.
    Dot at = InTheText();
    Send(coupon, operation_ApplyCoupon, Arguments(field.Value(), HostWord(&at)));
    const TextStyleRecord applied = ReadTextStyle(FieldStyle());
    EXPECT_EQ(TextStyle_PointSize(FieldStyle()), c.couponSize);
    EXPECT_EQ(applied.alignment, c.fieldAlignment);
  }
}

// The combination of the standard style with itself is the standard
// style's indexical, which the coupon must not destroy once applied.
TEST_F(LinkedImageTextStyleTest, ACouponWhoseCombinationIsAStandardStyleLeavesThatStyleAlive) {
  Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
  // The direct ID is taken before the coupon is applied, so that the check afterwards asks about
  // the object itself and not about whatever the indexical leads to by then.
  const RAMReference book12 = Object_DirectID(iBook12);
  const RAMReference coupon = NewCoupon(iBook12);
  Dot at = InTheText();
  Send(coupon, operation_ApplyCoupon, Arguments(field.Value(), HostWord(&at)));
  // An assertion that ends the test, because the lines after it read the style and need it alive.
  ASSERT_TRUE(Object_HasObject(book12.Value())) << "the standard style survives";
  EXPECT_EQ(TextStyle_PointSize(iBook12), 12u);
  EXPECT_EQ(TextStyle_PointSize(FieldStyle()), 12u);
}

// A style choice box over three styles with a coupon showing the chosen
// one: a new whole level gives the coupon that level's style, a level
// within the same whole level changes nothing; its value has no text and
// the box is its own tool target.
TEST_F(LinkedImageTextStyleTest, AStyleChoiceBoxShowsTheChosenStyleOnItsCoupon) {
  const NewViewableParameters onScreen{iScreen.Value(), {Px(160), Px(110)}};
  const RAMReference box = Object_NewTransient(kStyleChoiceBoxClass, HostWord(&onScreen));
  const Dot size{Px(120), Px(20)};
  Send(box, operation_SetContentSize, Arguments(HostWord(&size)));
  const RAMReference styles = ObjectList_NewList();
  // The order sets which level shows which style: level 1 is 10 points, level 2 is 12 and level 3
  // is 14.
  for (RAMReference style : {iBook10, iBook12, iBook14}) list_calls::AddLast(styles, style);
  // The range and the starting level are written straight into the fields, not sent as SetLevel,
  // so the coupon has been given no style when the steps begin.
  WriteWordField(box, _Control_min_fixedOffset_, uint32_t(F));
  WriteWordField(box, _Control_max_fixedOffset_, uint32_t(3 * F));
  WriteWordField(box, _Control_level_fixedOffset_, uint32_t(F));
  WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, styles);
  WriteWordField(box, _ChoiceBox_choiceFlags_fixedOffset_, kChoiceObjects);
  // The box is the coupon's superview; it is through this containment that the box has a coupon to
  // show its choice on.
  const NewViewableParameters inBox{box.Value(), {0, 0}};
  const RAMReference coupon = Object_NewTransient(kTextStyleCouponClass, HostWord(&inBox));
  const auto shown = [&] { return TextStyle_PointSize(RAMReference(Send(coupon, operation_CouponObject))); };

  struct Step {
    int32_t level;
    uint32_t size;  // of the coupon's style after it; 0: none yet
  };
  // From whole level 1, one and a half is still 1, so the coupon stays empty. 3 * F gives the
  // third style; 3 * F - 1 is just short of 3, so its whole level is 2 and the size 12; F gives
  // 10, and F + 1 stays in level 1 and changes nothing.
  const Step steps[] = {{F + F / 2, 0}, {3 * F, 14}, {3 * F - 1, 12}, {F, 10}, {F + 1, 10}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.level);
    Send(box, operation_SetLevel, Arguments(uint32_t(step.level)));
    // An empty coupon has no style to ask for a size, so this row checks for nil instead of
    // calling shown.
    if (step.size == 0) {
      EXPECT_TRUE(RAMReference(Send(coupon, operation_CouponObject)).IsNil()) << "the same whole level";
    } else {
      EXPECT_EQ(shown(), step.size);
    }
  }
  EXPECT_EQ(Send(box, operation_ValueAsText), 0u);
  RAMReference tool = nilObject, target = nilObject;
  Send(box, operation_ConstrainToolTarget, Arguments(0u, HostWord(&tool), HostWord(&target)));
  EXPECT_EQ(Object_DirectID(target), Object_DirectID(box));
}

// The replacement routines capture nothing, so the loop sets the kind of touch and reads the
// results through these.
uint32_t gTouchKind = 0;
uint32_t gBoxTouches = 0;
std::vector<RAMReference> gDragged;

// Within 24 pixels of either side a touch of any kind works the box; in the
// middle a tap works it too, and anything else tears off a copy of the
// coupon on the screen at the touch, which the pen drags.
TEST_F(LinkedImageTextStyleTest, OnlyADragFromAStyleChoiceBoxsMiddleTearsOffACopy) {
  // Fixes the kind of touch for each row, with no pen movement to simulate. The three replacements
  // are held by named locals, so they last until the test ends.
  const SwappedRoutine kind("Viewable_TouchKind",
                            [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gTouchKind; });
  // Stands in for the control's own handling and just counts, so a touch that works the box shows
  // as 1.
  const SwappedRoutine boxTouch("Control_Touch", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gBoxTouches;
    return s;
  });
  // Records the object that would be dragged and returns at once; the copy therefore stays where
  // it was placed and its origin can be checked.
  const SwappedRoutine drag("Viewable_DragTrack", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gDragged.push_back(RAMReference(uint32_t(s)));
    return s;
  });
  const NewViewableParameters onScreen{iScreen.Value(), {Px(160), Px(110)}};
  const RAMReference box = Object_NewTransient(kStyleChoiceBoxClass, HostWord(&onScreen));
  const Dot size{Px(120), Px(20)};
  Send(box, operation_SetContentSize, Arguments(HostWord(&size)));
  const NewViewableParameters inBox{box.Value(), {0, 0}};
  const RAMReference coupon = Object_NewTransient(kTextStyleCouponClass, HostWord(&inBox));
  Send(coupon, operation_GiveObjectToCoupon, Arguments(iBook14.Value(), 1u));
  Box content{};
  Viewable_ContentBox(box, &content);
  const int32_t middle = (content.top + content.bottom) / 2;
  struct Case {
    const char* what;
    int32_t h;
    uint32_t kind;
    bool tornOff;
  };
  // The box is 120 pixels wide. 10 pixels from a side is within the edge zone, while exactly 24
  // already counts as the middle. The two rows at the centre differ in the kind of touch alone.
  const Case cases[] = {
      {"a press near the left", content.left + Px(10), kTouchPress, false},
      {"a press near the right", content.right - Px(10), kTouchPress, false},
      {"a press 24 pixels in", content.left + Px(24), kTouchPress, true},
      {"a tap in the middle", (content.left + content.right) / 2, kTouchTap, false},
      {"a press in the middle", (content.left + content.right) / 2, kTouchPress, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gTouchKind = c.kind;
    gBoxTouches = 0;
    // Cleared for each row, so the counts below belong to this one touch.
    gDragged.clear();
    const TouchInputParameters touch{0, {c.h, middle}, 0, 0};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&touch));
    // The box answers itself whether it handled the touch or tore off a copy.
    EXPECT_EQ(Object_DirectID(RAMReference(Send(box, operation_Touch, Arguments(input.Value())))), Object_DirectID(box));
    EXPECT_EQ(gBoxTouches, c.tornOff ? 0u : 1u);
    // Must stop the test on a mismatch, as gDragged[0] is read next and would not exist in an
    // empty vector.
    ASSERT_EQ(gDragged.size(), c.tornOff ? 1u : 0u);
    if (!c.tornOff) continue;
    const RAMReference copy = gDragged[0];
    EXPECT_NE(Object_DirectID(copy), Object_DirectID(coupon));
    EXPECT_TRUE(Object_Implements(copy, kTextStyleCouponClass));
    // The copy hangs on the screen and not in the box, so its origin is compared directly with the
    // touch point.
    EXPECT_EQ(Object_DirectID(Viewable_Superview(copy)), Object_DirectID(iScreen));
    Dot origin{};
    Send(copy, operation_Origin, Arguments(HostWord(&origin)));
    EXPECT_EQ(origin.h, c.h);
    EXPECT_EQ(origin.v, middle);
    // The copy carries the style given to the box's coupon, 14 points, and is not an empty coupon
    // of the same class.
    EXPECT_EQ(TextStyle_PointSize(RAMReference(Send(copy, operation_CouponObject))), 14u);
    EXPECT_EQ(Object_DirectID(Viewable_Superview(coupon)), Object_DirectID(box)) << "the box keeps its own";
  }
}

}  // namespace
