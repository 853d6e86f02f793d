// The action buttons: a simple one sends its operation to its target and
// leaves a nil or vanished target alone; a double one sends its option
// operation to its option target when the touch began with the option key
// down, and nothing at all when it has no option target then.
#include "ViewSystem/Controls/ActionButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

#include "SystemNumbers.h"

// The macro names the generated header that the next include takes in, so each define must stand
// directly before its own include. The field offsets of the two button classes used below depend
// on both.
#define TAVEL_GENERATED_HEADER "SimpleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DoubleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kTargetClass{1914}, kScriptedInputClass{1915};
constexpr OperationNumber kFirst{0x4040}, kSecond{0x4041};
// Each code identifies one native routine: the constructor registers a routine under it and a
// class's operation entry refers to it. A code used twice would tie two operations to the same
// routine.
constexpr CodeWord kFirstCode = SystemCode(17580), kSecondCode = SystemCode(17581), kOptionCode = SystemCode(17582);
// What the targets were sent: "<which> <operation>".
std::vector<std::string> gSent;
// The option key's state at the start of the touch, as the scripted touch input reports it.
bool gStartOptionKey = false;
RAMReference gFirstTarget, gSecondTarget;

// Anything that is not the first target is called "second", so a message to an unexpected object
// would also read as "second".
std::string Which(ArgumentWord s) { return RAMReference(uint32_t(s)) == gFirstTarget ? "first" : "second"; }

class ActionButtonsTest : public ControlsWorld, public ::testing::Test {
 protected:
  // The routines are registered first, then the classes that name them are defined and given their
  // field sizes, and only then are objects made from those classes.
  ActionButtonsTest() {
    // The log and the flag are globals and outlive the fixture, so every test has to begin by
    // resetting them.
    gSent.clear();
    gStartOptionKey = false;
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kFirstCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSent.push_back(Which(s) + " 1");
      return 0;
    });
    R::RegisterSystemRoutine(kSecondCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSent.push_back(Which(s) + " 2");
      return 0;
    });
    R::RegisterSystemRoutine(kOptionCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gStartOptionKey ? 1 : 0;
    });
    EnterActionButtonRoutines();
    // The two entries are written in ascending operation number (0x4040, 0x4041), the order that
    // Sorted gives the button classes below.
    world.classes.DefineClass(kTargetClass, {.precedence = {1},
                                             .operations = {NativeEntry(kFirst.Value(), kFirstCode),
                                                            NativeEntry(kSecond.Value(), kSecondCode)}});
    world.SetFixedWords(kTargetClass, 0);
    world.classes.DefineClass(kScriptedInputClass,
                              {.precedence = {1}, .operations = {NativeEntry(kStartOptionKeyOperation.Value(), kOptionCode)}});
    world.SetFixedWords(kScriptedInputClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   button = uint16_t(kButtonClass.Value()), simple = uint16_t(kSimpleActionButtonClass.Value());
    // The border background's fields start right after the stamp's, at a byte offset of four times
    // the stamp's word count.
    const std::vector<MixinFieldsOffset> border = {{kBackgroundWithBorderClass, kStampWords * 4}};
    world.classes.DefineClass(kSimpleActionButtonClass,
                              {.precedence = {button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(Listed(SimpleActionButtonOperations())),
                               .mixinOffsets = border});
    // The simple button comes first in the precedence, so whatever the double button does not
    // define itself is looked up there.
    world.classes.DefineClass(kDoubleActionButtonClass,
                              {.precedence = {simple, button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(Listed(DoubleActionButtonOperations())),
                               .mixinOffsets = border});
    // The selector is the last field, so its word index plus one is the object's size in words. A
    // field at byte 40 would be word 10 and make 11 words.
    world.SetFixedWords(kSimpleActionButtonClass, _SimpleActionButton_selector_fixedOffset_ / 4 + 1);
    world.SetFixedWords(kDoubleActionButtonClass, _DoubleActionButton_optionSelector_fixedOffset_ / 4 + 1);
    gFirstTarget = Object_NewNear(kTargetClass, transientCluster, 0);
    gSecondTarget = Object_NewNear(kTargetClass, transientCluster, 0);
    // The scripted input takes the place of the current touch, so the tests choose the option
    // key's state without a real stroke.
    iCurrentTouchInput = Object_NewNear(kScriptedInputClass, transientCluster, 0);
  }
  // The current touch input is global too and must not keep pointing to this fixture's object.
  ~ActionButtonsTest() override { iCurrentTouchInput = nilObject; }

  // The target goes through the button's own operation, while the operation to send is written
  // straight into its field. A nil target is allowed.
  static RAMReference NewButton(ClassNumber k, RAMReference target, OperationNumber operation) {
    const RAMReference b = NewStamp(nilObject, nilObject, {0, 0}, k);
    ObjectMethod(b.Value(), operation_SetTarget, Arguments(target.Value()));
    WriteWordField(b, _SimpleActionButton_selector_fixedOffset_, operation.Value());
    return b;
  }
};

TEST_F(ActionButtonsTest, ASimpleButtonSendsItsOperationToItsTargetWhileTheTargetExists) {
  const RAMReference b = NewButton(kSimpleActionButtonClass, gFirstTarget, kSecond);
  EXPECT_EQ(ObjectMethod(b.Value(), operation_Target), gFirstTarget.Value());
  // The button was given kSecond, so the log shows "first 2"; a button that sent a fixed operation
  // would log "first 1".
  ObjectMethod(b.Value(), operation_Action);
  EXPECT_EQ(gSent, (std::vector<std::string>{"first 2"}));
  // A tap of its own acts as well: a timed action is an action.
  ObjectMethod(b.Value(), operation_TimedAction);
  EXPECT_EQ(gSent.size(), 2u);

  gSent.clear();
  // Both harmless cases run before the one check at the end: a target that was nil from the start,
  // and one destroyed while the button still refers to it.
  const RAMReference none = NewButton(kSimpleActionButtonClass, nilObject, kSecond);
  ObjectMethod(none.Value(), operation_Action);
  Object_Destroy(gFirstTarget);
  ObjectMethod(b.Value(), operation_Action);
  EXPECT_TRUE(gSent.empty()) << "a nil or vanished target is left alone";
}

TEST_F(ActionButtonsTest, ADoubleButtonSendsItsOptionOperationOnlyForATouchBegunWithTheOptionKey) {
  struct Case {
    const char* name;
    bool option, optionTarget;
    std::vector<std::string> sent;
  } cases[] = {
      {"no option key", false, true, {"first 1"}},
      {"option key, option target", true, true, {"second 2"}},
      {"option key, no option target: nothing", true, false, {}},
      {"no option key, no option target", false, false, {"first 1"}},
  };
  for (const Case& c : cases) {
    // A new button for each case keeps an option target set in one case from reaching the next.
    const RAMReference b = NewButton(kDoubleActionButtonClass, gFirstTarget, kFirst);
    if (c.optionTarget) ObjectMethod(b.Value(), operation_SetOptionTarget, Arguments(gSecondTarget.Value()));
    // The option operation is set even without an option target, so the silent case is due to the
    // missing target alone.
    WriteWordField(b, _DoubleActionButton_optionSelector_fixedOffset_, kSecond.Value());
    EXPECT_EQ(ObjectMethod(b.Value(), operation_OptionTarget), c.optionTarget ? gSecondTarget.Value() : 0u) << c.name;
    gStartOptionKey = c.option;
    gSent.clear();
    ObjectMethod(b.Value(), operation_Action);
    EXPECT_EQ(gSent, c.sent) << c.name;
  }
}

}  // namespace
