// The mode buttons: lit while their mode is their target's, never for a
// scene that is not the current one, kept lit while they should be; a tap
// unlights the lit siblings of the same target (not those of another),
// goes to the target's scene when it is not current and sets the mode;
// shown, a button observes its target and follows its changes.
#include "ViewSystem/Controls/ModeButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Observing.h"

#include "SystemNumbers.h"

// Drives the mode button through the object system's dispatch against small target classes whose
// operations are routines registered here. Those routines capture nothing, so they share state
// through file-scope variables: gSeen logs modes set and scenes gone to in order, gEnclosing names
// the modal target's scene, and iCurrentScene follows GoTo. The constructor resets the first two
// and the destructor clears both references, so one test's scene does not reach the next.
#define TAVEL_GENERATED_HEADER "ModeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kModalTargetClass{2171};  // a mode of its own and a scene it lies in
constexpr ClassNumber kSceneTargetClass{2172};  // a scene with modes
const uint16_t kScene = uint16_t(Scene_.Value());
constexpr CodeWord kViewModeCode = SystemCode(29530), kSetViewModeCode = SystemCode(29531),
                   kEnclosingSceneCode = SystemCode(29532), kGoToCode = SystemCode(29533);

std::vector<std::string> gSeen;  // modes set and scenes gone to
// The EnclosingScene routine returns this as it stands. While it is nil, a tap sets the mode
// without going to a scene first.
RAMReference gEnclosing;         // the modal target's scene

class ModeButtonTest : public ControlsWorld, public ::testing::Test {
 protected:
  ModeButtonTest() {
    gSeen.clear();
    gEnclosing = nilObject;
    using R = NativeCodeTable;
    // A target keeps its mode in its first word.
    R::RegisterSystemRoutine(kViewModeCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    // The routine only writes the word and logs it. It sends no notice of its own, which matters
    // to the test of observing.
    R::RegisterSystemRoutine(kSetViewModeCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      gSeen.push_back("mode " + std::to_string(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kEnclosingSceneCode,
                             [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gEnclosing.Value(); });
    // Making the receiver the current scene is what lets a later tap find itself already there and
    // skip the move.
    R::RegisterSystemRoutine(kGoToCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSeen.push_back("go to scene");
      iCurrentScene = RAMReference(uint32_t(s));
      return 0;
    });
    EnterModeButtonRoutines();
    const std::vector<MethodEntry> targetMethods = Sorted({{operation_ViewMode.Value(), kNativeMethodKind, kViewModeCode},
                                                           {operation_SetViewMode.Value(), kNativeMethodKind, kSetViewModeCode},
                                                           {operation_EnclosingScene.Value(), kNativeMethodKind, kEnclosingSceneCode},
                                                           {operation_GoTo.Value(), kNativeMethodKind, kGoToCode}});
    world.classes.DefineClass(kModalTargetClass, {.precedence = {1}, .operations = targetMethods});
    world.SetFixedWords(kModalTargetClass, 1);
    world.classes.DefineClass(Scene_, {.precedence = {1}});
    world.SetFixedWords(Scene_, 1);
    // With Scene_ in its precedence an instance is target and scene at once; the modal target has
    // to name its scene through EnclosingScene.
    world.classes.DefineClass(kSceneTargetClass, {.precedence = {kScene, 1}, .operations = targetMethods});
    world.SetFixedWords(kSceneTargetClass, 1);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   button = uint16_t(kButtonClass.Value());
    world.classes.DefineClass(kModeButtonClass,
                              {.precedence = {button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(Listed(ModeButtonOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    // The mode value is the last field: its byte offset over 4 is its word index, and one more
    // word holds it. An offset of 40, for example, would give 11 words.
    world.SetFixedWords(kModeButtonClass, _ModeButton_modeValue_fixedOffset_ / 4 + 1);
    row = NewView(kViewableClass, nilObject, {0, 0});
    target = Object_NewNear(kModalTargetClass, transientCluster, 0);
    WriteWordField(target, 0, 1);
  }
  ~ModeButtonTest() override { iCurrentScene = gEnclosing = nilObject; }

  // Writes both fields directly, so nothing is lit on the way and a nil target is allowed. The
  // buttons all lie in the row and are therefore siblings.
  RAMReference NewButton(RAMReference to, uint32_t mode) {
    const RAMReference b = NewStamp(nilObject, row, {0, 0}, kModeButtonClass);
    WriteReferenceField(b, _ModeButton_target_fixedOffset_, to);
    WriteWordField(b, _ModeButton_modeValue_fixedOffset_, mode);
    return b;
  }
  static bool Lit(RAMReference b) { return Viewable_Highlighted(b); }
  static bool Should(RAMReference b) { return (ObjectMethod(b.Value(), operation_ShouldBeHighlighted) & 0xFF) != 0; }
  // Goes through the operation instead of setting the flag, so the button can answer a request to
  // go out by staying lit.
  static void SetLit(RAMReference b, bool on) {
    ObjectMethod(b.Value(), operation_SetHighlighted, Arguments(on ? 1u : 0u));
  }

  RAMReference row, target;
};

TEST_F(ModeButtonTest, AButtonShouldBeLitOnlyWhileItsModeIsItsTargetsAndStaysLitThen) {
  const RAMReference scene = Object_NewNear(kSceneTargetClass, transientCluster, 0);
  WriteWordField(scene, 0, 2);
  struct Case {
    const char* name;
    RAMReference to;
    uint32_t mode;
    bool current;  // the scene is the current one
    bool should;
  };
  for (const Case& c : {Case{"no target", nilObject, 1, false, false}, Case{"its mode", target, 1, false, true},
                        Case{"another mode", target, 2, false, false},
                        Case{"a scene's mode, the scene current", scene, 2, true, true},
                        Case{"a scene's mode, another scene current", scene, 2, false, false}}) {
    SCOPED_TRACE(c.name);
    // The last two cases differ in this line alone: target and button both have mode 2, but the
    // button is right only while the scene is current.
    iCurrentScene = c.current ? scene : nilObject;
    const RAMReference b = NewButton(c.to, c.mode);
    EXPECT_EQ(Should(b), c.should);
    // With the target in mode 1, a request to go out leaves the button of mode 1 lit and that of
    // mode 2 dark. Lighting, below, has no such condition: even a button without a target lights.
    SetLit(b, false);
    EXPECT_EQ(Lit(b), c.should) << "a button that should be lit stays lit";
    SetLit(b, true);
    EXPECT_TRUE(Lit(b));
  }
}

TEST_F(ModeButtonTest, ATapUnlightsTheLitSiblingsOfItsTargetAndSetsTheMode) {
  const RAMReference other = Object_NewNear(kModalTargetClass, transientCluster, 0);
  WriteWordField(other, 0, 1);
  const RAMReference one = NewButton(target, 1), two = NewButton(target, 2), another = NewButton(other, 1);
  SetLit(one, true);
  SetLit(another, true);
  ObjectMethod(two.Value(), operation_Action);
  EXPECT_FALSE(Lit(one)) << "the sibling of the same target goes out";
  EXPECT_TRUE(Lit(another)) << "a button of another target is left alone";
  EXPECT_EQ(gSeen, (std::vector<std::string>{"mode 2"}));
  EXPECT_EQ(ReadWordField(target, 0), 2u);
  EXPECT_TRUE(Should(two));
  EXPECT_FALSE(Should(one));

  // A target in a scene that is not the current one: that scene first.
  gSeen.clear();
  gEnclosing = Object_NewNear(kSceneTargetClass, transientCluster, 0);
  // No scene is current yet, so the tap goes to the enclosing one first. Had the routine made some
  // other object current, the next tap would go there again and log it.
  ObjectMethod(one.Value(), operation_Action);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"go to scene", "mode 1"}));
  gSeen.clear();
  ObjectMethod(two.Value(), operation_Action);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"mode 2"})) << "already there";
}

TEST_F(ModeButtonTest, AShownButtonFollowsItsTargetsChangesAndStopsWhenHidden) {
  // Has to come before AboutToShow, with which the buttons begin to observe.
  InstallObservingLists();
  const RAMReference one = NewButton(target, 1), two = NewButton(target, 2);
  for (RAMReference b : {one, two}) ObjectMethod(b.Value(), operation_AboutToShow);
  EXPECT_TRUE(Lit(one));
  EXPECT_FALSE(Lit(two));
  ObjectMethod(target.Value(), operation_SetViewMode, Arguments(2u));
  // The buttons learn of the new mode through these notices, so they are looked at only after this
  // call.
  Object_SendAllNotices();
  EXPECT_FALSE(Lit(one));
  EXPECT_TRUE(Lit(two));
  // Only one is hidden. When the mode returns to 1 it stays dark although its mode matches, while
  // two still observes and goes out.
  ObjectMethod(one.Value(), operation_AboutToHide);
  ObjectMethod(target.Value(), operation_SetViewMode, Arguments(1u));
  Object_SendAllNotices();
  EXPECT_FALSE(Lit(one)) << "hidden, it no longer observes";
  EXPECT_FALSE(Lit(two));
}

}  // namespace
