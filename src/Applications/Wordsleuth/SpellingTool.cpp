/*
 * Swaps the spelling tool in for the normal touch tool and swaps it back when a touch lands
 * elsewhere. BeginTool saves the touch tool and puts itself in its place, also in the keyboards;
 * TouchTarget delivers each touch and then either keeps the tool or undoes all of that. The
 * saved-tool field links the two: nil means that no swap is in force, so it must be filled on
 * entry and cleared on the way out.
 */
#include "Applications/Wordsleuth/SpellingTool.h"

#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Scenes/Scene.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

#define TAVEL_GENERATED_HEADER "SpellingTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSpellingToolClass == SpellingTool_);

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;

inline constexpr ClassNumber kTextCouponClass{200};

void SetSaved(RAMReference self, RAMReference tool) {
  WriteReferenceField(self, _SpellingTool_savedTouchTool_fixedOffset_, tool);
}

void SetIndexical(std::string_view name, RAMReference value) { SetIndexicalByName(name, value); }

// A nil or vanished tool is passed over, which leaves the current tool as it is.
void MakeCurrent(RAMReference tool) {
  if (Exists(tool)) Intrinsic(intrinsic_SetTool, tool.Value());
}

RAMReference CurrentTool() { return RAMReference(uint32_t(Intrinsic(intrinsic_GetTool))); }

// Each keyboard's tool to give back when it goes away, from one tool to
// another (from nil: whatever it holds).
void HandKeyboardsTool(RAMReference from, RAMReference to) {
  const RAMReference keyboards = Named("iKeyboardList");
  if (!Exists(keyboards)) return;
  for (uint32_t i = 1; i <= list_calls::Count(keyboards); ++i) {
    const RAMReference keyboard = list_calls::At(keyboards, i);
    if (!Exists(keyboard)) continue;
    // With a given from, only keyboards still holding that tool are changed, so a keyboard that
    // has since saved another one keeps it.
    if (!from.IsNil() && !Same(AskObject(keyboard, operation_SavedTool), from)) continue;
    Tell(keyboard, operation_SetSavedTool, Arguments(to.Value()));
  }
}

const ContactMethod kSpellingToolMethods[] = {
    {operation_BeginTool.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SpellingTool_BeginTool(Ref(s)), 0; },
     "SpellingTool_BeginTool"},
    {operation_TouchTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SpellingTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "SpellingTool_TouchTarget"},
};

}  // namespace

RAMReference SpellingTool_SavedTouchTool(RAMReference self) {
  return ReadReferenceField(self, _SpellingTool_savedTouchTool_fixedOffset_);
}

void SpellingTool_BeginTool(RAMReference self) {
  // Only the first begin saves. A second one would find this tool in iTouchTool and save it over
  // the real touch tool, which could then not be given back.
  if (SpellingTool_SavedTouchTool(self).IsNil()) {
    SetSaved(self, Named("iTouchTool"));
    HandKeyboardsTool(nilObject, self);
  }
  SetIndexical("iTouchTool", self);
  iLastDrawingTool = self;
  InheritedFrom(kSpellingToolClass, self, operation_BeginTool);
}

Keepers SpellingTool_Keepers(RAMReference target) {
  return {Is(target, kTextCouponClass),
          {iCorrection, Named("iInspector"), iKeyboardGadget, iInfoWindow,
           iTextSelectionWindow, iDefaultKeyboard}};
}

bool SpellingTool_KeepsTool(RAMReference target, const Keepers& keepers) {
  if (keepers.textCoupon) return true;
  // Climbs from the target through its superviews, so a touch on something deep inside a keeper
  // counts as a touch on the keeper.
  for (RAMReference view = target; Exists(view); view = AskObject(view, operation_Superview))
    for (const RAMReference keeper : keepers.views)
      if (Same(view, keeper)) return true;
  return false;
}

void SpellingTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput) {
  // The keepers are noted before delivery because handling the touch may change the windows these
  // globals name or the target itself.
  const Keepers keepers = SpellingTool_Keepers(target);
  InheritedFrom(kSpellingToolClass, self, operation_TouchTarget, Arguments(target.Value(), touchInput.Value()));
  if (SpellingTool_KeepsTool(target, keepers)) {
    // Handling the touch may have made another tool current, so this one is put back.
    if (!Same(CurrentTool(), self)) MakeCurrent(self);
    return;
  }
  // Held in a local because the field is cleared before the last uses of the value.
  const RAMReference saved = SpellingTool_SavedTouchTool(self);
  SetIndexical("iTouchTool", saved);
  iLastDrawingTool = iThinBlackPenTool;
  // Back to nil, so that the next BeginTool saves the touch tool afresh.
  SetSaved(self, nilObject);
  MakeCurrent(saved);
  Hide(iCorrection);
  HandKeyboardsTool(self, saved);
}

std::span<const SystemMethod> SpellingToolOperations() {
  static constexpr auto entries = MethodEntries(kSpellingToolMethods, kSpellingToolFirst);
  return entries;
}

void InstallSpellingToolRoutines() { InstallMethods(kSpellingToolMethods, kSpellingToolFirst); }
