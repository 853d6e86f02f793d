/*
 * Puts an action button's standard label back during idling. The method table's entry runs the
 * inherited idle first and hands its answer to OptionalActionButton_Idle, which restores the label
 * if the button's flag is set and then combines that answer with its own wait.
 */
#include "Applications/Wordsleuth/OptionalActionButton.h"

#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#define TAVEL_GENERATED_HEADER "OptionalActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kOptionalActionButtonClass == OptionalActionButton_);

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;


const ContactMethod kOptionalActionButtonMethods[] = {
    {operation_Idle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OptionalActionButton_Idle(Ref(s), InheritedFrom(kOptionalActionButtonClass, Ref(s), operation_Idle, a));
     },
     "OptionalActionButton_Idle"},
};

}  // namespace

uint32_t OptionalActionButton_Idle(RAMReference self, uint32_t inheritedNext) {
  // Clearing the flag makes the restoring and the redraw happen once per press, not at each idle.
  if (ReadWordField(self, _OptionalActionButton_isButtonDown_fixedOffset_) != 0) {
    SetName(self, ReadReferenceField(self, _OptionalActionButton_standardText_fixedOffset_));
    WriteWordField(self, _OptionalActionButton_isButtonDown_fixedOffset_, 0);
    RedrawNow();
  }
  // The wait is asked for even when nothing was restored, so that a later press is noticed too.
  return SoonerIdle(inheritedNext, kOptionalButtonIdle);
}

std::span<const SystemMethod> OptionalActionButtonOperations() {
  static constexpr auto entries = MethodEntries(kOptionalActionButtonMethods, kOptionalActionButtonFirst);
  return entries;
}

void InstallOptionalActionButtonRoutines() {
  InstallMethods(kOptionalActionButtonMethods, kOptionalActionButtonFirst);
}
