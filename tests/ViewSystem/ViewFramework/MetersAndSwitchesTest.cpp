// The meters and switches built on the control: which step arrows a meter
// shows and where its value goes, the coarse meter's own steps, a bound
// switch that drops to off when hidden, and the switch that exchanges two
// objects in its target's attribute.
#include <gtest/gtest.h>

#include "ControlWorld.h"

namespace {

using namespace control_world;

// Checks meters, switches and the bar graph by building controls in a simulated world, sending
// them operations and reading back what they hold. A typical test makes a control with NewControl,
// sets its level, sends one operation through ObjectMethod and compares the stored level, a box or
// the target's attribute word. Conditions outside the control come from globals such as gWraps,
// gOptionKey and iCurrentTouchInput, so they have to be set before the operation that reads them.
// The second fixture adds coupon and touch classes to the same world for testing drops on a meter.
class MetersAndSwitchesTest : public ControlWorld, public ::testing::Test {};

// Packs an action and its moment into one flag word, which callers can OR with flags such as
// kControlEditable. Nothing is masked, so a value too wide for its field would spill into the
// neighbouring bits, and a negative actWhen would set every bit above the shift.
constexpr uint32_t Action(uint32_t action, int32_t actWhen) {
  return action << kControlValueActionShift | uint32_t(actWhen) << kControlActWhenShift;
}

TEST_F(MetersAndSwitchesTest, AMeterShowsTheArrowsThatCanStepAndLeavesThemRoomInItsValueBox) {
  struct Case {
    bool editable;
    bool wraps;
    int32_t level;
    int32_t max;
    bool down, up;
  } cases[] = {
      {false, false, 5 * F, 10 * F, false, false},
      {true, false, 0, 10 * F, false, true},  // at the minimum only the up arrow
      {true, false, 5 * F, 10 * F, true, true},
      {true, false, 10 * F, 10 * F, true, false},
      {true, true, 0, 10 * F, true, true},  // a wrapping meter steps round
      {true, true, 0, 0, false, false},     // unless its limits are one
  };
  for (const Case& k : cases) {
    // Wrapping is chosen through gWraps rather than a flag on the control, so it is written for
    // each case before the arrows are asked for.
    const RAMReference m = NewControl(k.editable ? kControlEditable : 0, 0, k.max, kWrappingMeterClass);
    gWraps = k.wraps;
    SetLevel(m, k.level);
    const MeterArrows shown = Meter_ShownArrows(m);
    EXPECT_EQ(shown.down, k.down) << k.editable << k.wraps << " " << k.level;
    EXPECT_EQ(shown.up, k.up) << k.editable << k.wraps << " " << k.level;
    Box value{};
    ObjectMethod(m.Value(), operation_ValueBox, Arguments(HostWord(&value)));
    const Box content = ContentBox(m);
    // The room depends on the meter being editable, not on the arrows shown. At level 0 only the
    // up arrow shows, yet both sides give up kControlArrowWidth, so the value box stays put while
    // arrows come and go.
    const int32_t room = k.editable ? kControlArrowWidth : 0;
    EXPECT_EQ(value.left, content.left + room);
    EXPECT_EQ(value.right, content.right - room);
    EXPECT_EQ(value.top, content.top);
    EXPECT_EQ(value.bottom, content.bottom);
  }
}

// From 50, a pen near the right edge gives 50 + 5 = 55, or 50 + 25 = 75 with the option key. Near
// the left edge the same deltas are subtracted, giving 45 and 25.
TEST_F(MetersAndSwitchesTest, ACoarseMeterStepsByItsDeltaOrItsOptionDelta) {
  struct Case {
    bool option;
    Dot pen;
    int32_t to;
  } cases[] = {
      {false, {198, 110}, 55 * F},
      {true, {198, 110}, 75 * F},
      {false, {102, 110}, 45 * F},
      {true, {102, 110}, 25 * F},
  };
  for (const Case& k : cases) {
    const RAMReference m = NewControl(kControlEditable | Action(kValueActionPlusMinus, 2), 0, 100 * F, kCoarseMeterClass);
    WriteWordField(m, _CoarseMeter_delta_fixedOffset_, uint32_t(5 * F));
    WriteWordField(m, _CoarseMeter_optionDelta_fixedOffset_, uint32_t(25 * F));
    SetLevel(m, 50 * F);
    gOptionKey = k.option;
    // Both samples lie on the same dot and the expected level is one delta away, so the second
    // sample must not add another step.
    Pen({{k.pen, 0}, {k.pen, 5}});
    ObjectMethod(m.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(Stored(m), k.to) << k.option << " " << k.pen.h;
  }
}

TEST_F(MetersAndSwitchesTest, ASwitchIsOnAtItsMaximumAndABoundOneHidesOff) {
  for (bool bound : {false, true}) {
    const RAMReference s = NewControl(Action(kValueActionToggle, 4), 0, F, kSwitchClass);
    SetLevel(s, F);
    EXPECT_TRUE(Switch_IsOn(s));
    if (bound) {
      // The binding is written after the level and the on check, so both passes start from the
      // same state and differ just in having a target when AboutToHide arrives.
      WriteReferenceField(s, _Control_target_fixedOffset_, target);
      WriteOperationSelectorField(s, _Control_targetAttribute_fixedOffset_, OperationNumber(kNumberAttribute));
    }
    ObjectMethod(s.Value(), operation_AboutToHide);
    EXPECT_EQ(Stored(s), bound ? 0 : F) << bound;
  }
}

TEST_F(MetersAndSwitchesTest, AnExchangeSwitchComesUpOnForItsOnValueAndOtherwiseStoresItsOffValue) {
  const RAMReference yes = NewTextOfCharacters(u"yes"), no = NewTextOfCharacters(u"no");
  struct Case {
    const char16_t* held;
    bool on;
  } cases[] = {
      {u"yes", true},  // the same characters in another text
      {u"maybe", false},
  };
  for (const Case& k : cases) {
    const RAMReference s = NewControl(Action(kValueActionToggle, 4), 0, F, kExchangeObjectSwitchClass);
    WriteReferenceField(s, _ExchangeObjectSwitch_onValue_fixedOffset_, yes);
    WriteReferenceField(s, _ExchangeObjectSwitch_offValue_fixedOffset_, no);
    // A new text object is made for each case, so the "yes" case can match onValue by its
    // characters but not by identity.
    WriteWordField(target, 4, NewTextOfCharacters(k.held).Value());
    Bind(s, target, kTextAttribute);
    // Starting from the wrong level makes the test fail if AboutToShow leaves the level alone.
    SetLevel(s, k.on ? 0 : F);  // the opposite of what it must come up as
    ObjectMethod(s.Value(), operation_AboutToShow);
    EXPECT_EQ(Switch_IsOn(s), k.on) << TextToString(RAMReference(ReadWordField(target, 4)));
    // This compares references, not characters. The equal "yes" must have been replaced by the
    // switch's own onValue object, and "maybe" by offValue.
    EXPECT_EQ(ReadWordField(target, 4), (k.on ? yes : no).Value());
  }
  // Not bound: it only changes its own level.
  const RAMReference s = NewControl(Action(kValueActionToggle, 4), 0, F, kExchangeObjectSwitchClass);
  WriteReferenceField(s, _ExchangeObjectSwitch_onValue_fixedOffset_, yes);
  // The bound switches above may have called the setter, so the count restarts here. This switch
  // has no target, and pushing it to F must leave the count at zero.
  gSetterCalls = 0;
  Push(s, F);
  EXPECT_TRUE(Switch_IsOn(s));
  EXPECT_EQ(gSetterCalls, 0u);
}

TEST_F(MetersAndSwitchesTest, AnExchangeSwitchComparesObjectsThatAreNoTextsByEquality) {
  const RAMReference on = Object_NewNear(kTargetClass, transientCluster, 0);
  // Both objects hold 7 in their first word but are separate, so a comparison by identity would
  // leave the switch off.
  WriteWordField(on, 0, 7);
  const RAMReference equal = Object_NewNear(kTargetClass, transientCluster, 0);
  WriteWordField(equal, 0, 7);
  const RAMReference s = NewControl(Action(kValueActionToggle, 4), 0, F, kExchangeObjectSwitchClass);
  WriteReferenceField(s, _ExchangeObjectSwitch_onValue_fixedOffset_, on);
  WriteWordField(target, 4, equal.Value());
  Bind(s, target, kTextAttribute);
  ObjectMethod(s.Value(), operation_AboutToShow);
  EXPECT_TRUE(Switch_IsOn(s));
  // As with texts, the target ends up with the onValue object itself in place of its equal.
  EXPECT_EQ(ReadWordField(target, 4), on.Value());
}

TEST_F(MetersAndSwitchesTest, ABarGraphFillsItsFractionAndPulsesOnlyInBlinkStateTwoWhereThePulseFits) {
  struct Case {
    uint32_t orientation;
    uint32_t blink;
    int32_t level;  // of 0 to 100
    Box bar;        // pixels
    bool pulse;
  } cases[] = {
      {0, 2, 50, {100, 100, 150, 120}, true},
      {0, 1, 50, {100, 100, 150, 120}, false},
      {0, 2, 97, {100, 100, 197, 120}, false},  // 0.97 + 0.05 is beyond the box
      {0, 2, 5, {100, 100, 105, 120}, false},   // below a tenth
      {kControlFromRight, 2, 25, {175, 100, 200, 120}, true},
      {kControlVertical | kControlFromBottom, 0, 50, {100, 110, 200, 120}, false},
      {kControlVertical, 0, 50, {100, 100, 200, 110}, false},
  };
  for (const Case& k : cases) {
    const RAMReference b = NewControl(k.orientation | k.blink << kControlValueModeShift, 0, 100 * F, kBarGraphClass);
    SetLevel(b, k.level * F);
    const int32_t fraction = int32_t(ObjectMethod(b.Value(), operation_Fraction));
    const Box bar = BarGraph_FractionalBox(b, fraction);
    // Adding 128 before the division rounds instead of truncating. A fraction such as 0.97 has no
    // exact binary form, so its edge can fall just short of the pixel and would otherwise read as
    // 196.
    const Box pixels{(bar.left + 128) / P, (bar.top + 128) / P, (bar.right + 128) / P, (bar.bottom + 128) / P};
    EXPECT_EQ(pixels.left, k.bar.left) << k.level;
    EXPECT_EQ(pixels.top, k.bar.top) << k.level;
    EXPECT_EQ(pixels.right, k.bar.right) << k.level;
    EXPECT_EQ(pixels.bottom, k.bar.bottom) << k.level;
    EXPECT_EQ(BarGraph_PulseBox(b).has_value(), k.pulse) << k.level << " " << k.blink;
  }
}

}  // namespace

namespace {

using namespace control_world;

// Coupons as the meter tells them apart, and a touch whose latest point
// had the option key down or not.
constexpr ClassNumber kTextCouponClass{200}, kImageCouponClass{58}, kOptionTouchClass{1990};
constexpr CodeWord kCouponMode = SystemCode(22120), kLatestOption = SystemCode(22121);

class MeterDropTest : public ControlWorld, public ::testing::Test {
 protected:
  MeterDropTest() {
    using R = NativeCodeTable;
    // Answers a coupon's mode from its first word, where NewCoupon stores it.
    R::RegisterSystemRoutine(kCouponMode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    // Reads the global at call time, so a test can change the option key without making another
    // touch object.
    R::RegisterSystemRoutine(kLatestOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    // The two classes get identical behaviour and size, so a difference in acceptance can come
    // just from the class number.
    for (ClassNumber k : {kTextCouponClass, kImageCouponClass}) {
      world.classes.DefineClass(k, {.precedence = {1}, .operations = Entries({{operation_Mode.Value(), kCouponMode}})});
      world.SetFixedWords(k, 1);
    }
    world.classes.DefineClass(kOptionTouchClass,
                              {.precedence = {1}, .operations = Entries({{kLatestOptionKeyOperation.Value(), kLatestOption}})});
    world.SetFixedWords(kOptionTouchClass, 0);
    iCurrentTouchInput = Object_NewNear(kOptionTouchClass, transientCluster, 0);
  }
  // The global outlives the fixture, so it is cleared before the world holding the touch object is
  // torn down.
  ~MeterDropTest() override { iCurrentTouchInput = nilObject; }

  RAMReference NewCoupon(ClassNumber k, uint32_t mode) {
    const RAMReference coupon = Object_NewNear(k, transientCluster, 0);
    WriteWordField(coupon, 0, mode);
    return coupon;
  }
  static bool Accepts(RAMReference meter, RAMReference coupon) {
    // The answer is taken from the low byte and the higher bits of the returned word are ignored.
    return (ObjectMethod(meter.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 0u)) & 0xFF) != 0;
  }
};

TEST_F(MeterDropTest, ATextCouponNeedsTheOptionKeyOrItsModeAndAnImageCouponIsRefused) {
  const RAMReference m = NewControl(kControlEditable, 0, 10 * F, kMeterClass);
  struct Case {
    const char* name;
    ClassNumber coupon;
    uint32_t mode;
    bool option;
    bool accepted;
  } cases[] = {
      {"text, mode 0", kTextCouponClass, 0, false, false},
      {"text, option key", kTextCouponClass, 0, true, true},
      {"text, mode 1", kTextCouponClass, 1, false, true},
      {"image, option key", kImageCouponClass, 0, true, false},
      {"image, mode 1", kImageCouponClass, 1, false, false},
  };
  for (const Case& c : cases) {
    gOptionKey = c.option;
    EXPECT_EQ(Accepts(m, NewCoupon(c.coupon, c.mode)), c.accepted) << c.name;
  }
  gOptionKey = true;
  // gOptionKey is still true here, so a refusal shows that the key is read through the current
  // touch and counts as up when there is none.
  iCurrentTouchInput = nilObject;
  EXPECT_FALSE(Accepts(m, NewCoupon(kTextCouponClass, 0))) << "no touch: no option key";
}

// Anything else goes on to the view's own drop (its label, not part of
// this world), leaving the level.
TEST_F(MeterDropTest, ANumberDroppedInsideSetsTheLevelWithinItsLimitsAndAnythingElseLeavesIt) {
  struct Case {
    std::u16string text;
    Dot at;  // pixels
    int32_t level;
  } cases[] = {
      {u"7", {150, 110}, 7 * F},
      {u"25", {150, 110}, 10 * F},   // above the maximum
      {u"-3", {150, 110}, 2 * F},    // below the minimum
      {u"7", {150, 150}, 5 * F},      // outside the meter
      {u"seven", {150, 110}, 5 * F},  // not a number
  };
  for (const Case& c : cases) {
    // Limits of 2 and 10 with a start of 5 keep the outcomes apart: 25 is held to 10, -3 to 2, and
    // a drop that changes nothing leaves 5.
    const RAMReference m = NewControl(kControlEditable, 2 * F, 10 * F, kMeterClass);
    SetLevel(m, 5 * F);
    // The operation receives the address of this dot, so it has to be a named local that lives
    // through the call. The case's pixels are scaled to units first; 150 down lies below the
    // meter's bottom edge at 120.
    const Dot at{c.at.h * P, c.at.v * P};
    ObjectMethod(m.Value(), operation_ApplyText, Arguments(NewTextOfCharacters(c.text).Value(), HostWord(&at)));
    EXPECT_EQ(Stored(m), c.level) << c.at.v << " " << c.text.size();
  }
}

}  // namespace
