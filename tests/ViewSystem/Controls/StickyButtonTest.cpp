// Sticky buttons: lit exactly while on the screen with the attribute
// differing from reverseSense; a tap toggles the attribute and the light
// follows it; a notice from the target shows its new value; a missing
// target or attribute reads false and a tap changes nothing.
#include "ViewSystem/Controls/StickyButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ControlsWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/ViewFramework/HasBorder.h"

#include "SystemNumbers.h"

// Drives a sticky button with a simulated target and a scripted touch, and checks its light
// against the attribute's value. The target's getter and setter are host routines over one global
// flag, so a test can change the attribute through the button or behind its back. A tap goes
// through the button's Touch operation with a touch that is already over, and the flag and the
// count of setter calls show what came of it. Buttons are made off the screen with their fields
// filled in, and showing them is what first sets the light.
#define TAVEL_GENERATED_HEADER "StickyButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kTargetClass{1916}, kScriptedTouchClass{1917};
// The target's boolean attribute: its getter and, one above, its setter.
constexpr OperationNumber kFlag{0x4042}, kSetFlag{0x4043};
constexpr CodeWord kFlagCode = SystemCode(17585), kSetFlagCode = SystemCode(17586), kDoneCode = SystemCode(17587),
                   kPointCode = SystemCode(17588);
// The attribute's value, shared by getter, setter and tests. There is one for the whole file,
// whichever target object is asked.
bool gFlag = false;
// Counts setter calls, which tells a tap that set nothing from one that stored the value already
// there.
uint32_t gFlagsSet = 0;

// The byte a bit field lies in.
constexpr uint32_t ByteOf(uint32_t offset, uint32_t) { return offset; }

// Hands back a dot through the address in the first argument word; the 0 is only the routine's own
// result.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

class StickyButtonTest : public ControlsWorld, public ::testing::Test {
 protected:
  StickyButtonTest() {
    gFlag = false;
    gFlagsSet = 0;
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kFlagCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gFlag ? 1 : 0;
    });
    R::RegisterSystemRoutine(kSetFlagCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Only the low byte decides, so a word such as 0x100 would count as false.
      gFlag = (a.words[0] & 0xFF) != 0;
      ++gFlagsSet;
      return 0;
    });
    // A tap in the middle of the button, the pen up at once.
    R::RegisterSystemRoutine(kDoneCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // Serves as both the start point and the latest point, so the pen never moves. (20, 15) is the
    // middle of the button's box: (10 + 30) / 2 across and (10 + 20) / 2 down.
    R::RegisterSystemRoutine(kPointCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, {20 * P, 15 * P});
    });
    EnterStickyButtonRoutines();
    world.classes.DefineClass(kTargetClass, {.precedence = {1},
                                             .operations = {NativeEntry(kFlag.Value(), kFlagCode),
                                                            NativeEntry(kSetFlag.Value(), kSetFlagCode)}});
    world.SetFixedWords(kTargetClass, 0);
    std::vector<MethodEntry> input = {NativeEntry(kDoneOperation.Value(), kDoneCode),
                                      NativeEntry(kLatestPointOperation.Value(), kPointCode),
                                      NativeEntry(kStartPointOperation.Value(), kPointCode)};
    // These operation numbers are defined elsewhere, so their order is not visible here; sorting
    // hands them over in ascending order, as the target's hand-written pair already is.
    std::sort(input.begin(), input.end(), [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kScriptedTouchClass, {.precedence = {1}, .operations = input});
    world.SetFixedWords(kScriptedTouchClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   button = uint16_t(kButtonClass.Value());
    // The border background is mixed in beside the stamp line, and its fields begin right after
    // the stamp's words. The offset is in bytes, hence the 4 bytes a word.
    world.classes.DefineClass(kStickyButtonClass,
                              {.precedence = {button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(Listed(StickyButtonOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    // The field's offset macro expands to two arguments, which is why ByteOf takes two and drops
    // the second. Dividing by 4 gives the index of the word holding the flag and adding 1 makes it
    // a count: a flag in byte 42 would lie in word 10 and need 11 words.
    world.SetFixedWords(kStickyButtonClass, ByteOf(_StickyButton_reverseSense_fixedOffset_) / 4 + 1);
    // Created last, once their classes are defined and sized.
    target = Object_NewNear(kTargetClass, transientCluster, 0);
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
  }

  // A borderless sticky button off the screen, its content box (10, 10) to
  // (30, 20) once shown.
  RAMReference NewSticky(RAMReference t, OperationNumber attribute, bool reverse) {
    // The nil container keeps it off the screen. Its origin is the middle of its box: 20 pixels
    // wide about 20 gives 10 to 30, and 10 high about 15 gives 10 to 20.
    const RAMReference b = NewStamp(nilObject, nilObject, OnScreen(20, 15), kStickyButtonClass);
    SetSize(b, {20 * P, 10 * P});
    WriteReferenceField(b, _StickyButton_target_fixedOffset_, t);
    WriteOperationSelectorField(b, _StickyButton_targetAttribute_fixedOffset_, attribute);
    // The flag is stored as the object compiler packs it: the top bit of
    // its byte.
    WriteByteField(b, TAVEL_FIELD_BYTE(_StickyButton_reverseSense_fixedOffset_), reverse ? 0x80 : 0);
    return b;
  }
  // Looks at the view's highlight flag, not at pixels, so no redraw is needed before asking.
  static bool Lit(RAMReference b) { return (Viewable_ViewFlags(b) & view_flags::kHighlighted) != 0; }
  void Tap(RAMReference b) { ObjectMethod(b.Value(), operation_Touch, Arguments(touch.Value())); }

  RAMReference target, touch;
};

// The light is the attribute compared with reverseSense: false against true differs and lights it,
// true against true does not. The table covers all four pairs.
TEST_F(StickyButtonTest, ItIsLitOnTheScreenExactlyWhileTheAttributeDiffersFromReverseSense) {
  struct Case {
    const char* name;
    bool reverse, flag;
    bool lit;
  } cases[] = {
      {"attribute true", false, true, true},
      {"attribute false", false, false, false},
      {"reversed, attribute false", true, false, true},
      {"reversed, attribute true", true, true, false},
  };
  for (const Case& c : cases) {
    gFlag = c.flag;
    const RAMReference b = NewSticky(target, kFlag, c.reverse);
    // Read once through the operation and once straight from the packed bit, so the two must agree
    // on where the flag lies.
    EXPECT_EQ(ObjectMethod(b.Value(), operation_ReverseSense) & 0xFF, c.reverse ? 1u : 0u) << c.name;
    EXPECT_EQ(AutomaticBitGet(b, _StickyButton_reverseSense_fixedOffset_), c.reverse) << c.name;
    EXPECT_EQ(ObjectMethod(b.Value(), operation_TargetAttribute), kFlag.Value()) << c.name;
    // Sent before the button is shown: even a value that calls for light must leave it dark until
    // then.
    ObjectMethod(b.Value(), operation_Notice, Arguments(target.Value(), 0u));
    EXPECT_FALSE(Lit(b)) << c.name << ": off the screen it is unlit";
    Viewable_SwitchContainer(b, screen);
    EXPECT_EQ(Lit(b), c.lit) << c.name << ": shown";
    Viewable_Unlink(b);
    EXPECT_FALSE(Lit(b)) << c.name << ": hidden";
  }
}

// With reverseSense true and the attribute false the button starts lit. The first tap makes the
// attribute true, equal to reverseSense, and the light goes out; the second brings both back. Two
// taps must mean exactly two setter calls.
TEST_F(StickyButtonTest, ATapTogglesTheAttributeAndTheLightFollowsIt) {
  const RAMReference b = NewSticky(target, kFlag, true);
  Viewable_SwitchContainer(b, screen);
  EXPECT_TRUE(Lit(b)) << "reversed, attribute false";
  Tap(b);
  EXPECT_TRUE(gFlag);
  EXPECT_FALSE(Lit(b));
  Tap(b);
  EXPECT_FALSE(gFlag);
  EXPECT_TRUE(Lit(b));
  EXPECT_EQ(gFlagsSet, 2u);
  // The target changed behind the button's back: its notice shows it.
  gFlag = true;
  // Still lit although the attribute has changed: the button does not follow the target by itself,
  // and the notice is what makes it read the value again.
  EXPECT_TRUE(Lit(b));
  ObjectMethod(b.Value(), operation_Notice, Arguments(target.Value(), 0u));
  EXPECT_FALSE(Lit(b));
}

TEST_F(StickyButtonTest, AMissingTargetOrAttributeReadsFalseAndATapChangesNothing) {
  struct Case {
    const char* name;
    bool withTarget;
    OperationNumber attribute;
  } cases[] = {
      {"no target", false, kFlag},
      {"no attribute", true, OperationNumber{0}},
  };
  for (const Case& c : cases) {
    // True on purpose: a button that took its light from this flag would be lit, while one that
    // reads false stays dark, as reverseSense is false too.
    gFlag = true;
    const RAMReference b = NewSticky(c.withTarget ? target : nilObject, c.attribute, false);
    Viewable_SwitchContainer(b, screen);
    EXPECT_FALSE(Lit(b)) << c.name;
    Tap(b);
    // The count is not reset between cases, so a setter call in the first would also fail the
    // second.
    EXPECT_EQ(gFlagsSet, 0u) << c.name;
    EXPECT_FALSE(Lit(b)) << c.name;
  }
}

}  // namespace
