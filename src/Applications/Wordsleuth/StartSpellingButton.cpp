/*
 * Gathers the scene's checkable text fields into a list and hands it to the correct window. The
 * button's action starts a subview walk, SpellSubview adds each fitting view to the list carried
 * by the iterator, and the action then acts on whether the list is empty.
 */
#include "Applications/Wordsleuth/StartSpellingButton.h"

#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/IndexedList.h"
#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StartSpellingButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStartSpellingButtonClass == StartSpellingButton_);

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;

inline constexpr ClassNumber kTextFieldClass{195};
inline constexpr ClassNumber kActionDelegatingFieldClass{53};
inline constexpr ClassNumber kTimeFieldClass{253};

const ContactMethod kStartSpellingButtonMethods[] = {
    {operation_Action.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StartSpellingButton_Action(Ref(s)), 0; },
     "StartSpellingButton_Action"},
};

}  // namespace

uint32_t SpellSubview(RAMReference view, void* iterator) {
  const RAMReference list = static_cast<SpellingIterator*>(iterator)->addToObject;
  // Being a text field is not enough: the two excluded classes are tested separately, and the view
  // must also answer yes to Editable at this moment.
  if (Is(view, kTextFieldClass) && !Is(view, kActionDelegatingFieldClass) && !Is(view, kTimeFieldClass) &&
      Answers(view, operation_Editable))
    Tell(list, operation_AddTo, Arguments(view.Value()));
  return 0;
}

void StartSpellingButton_Action(RAMReference self) {
  const RAMReference list = NewIndexedListNear(self);
  InheritedFrom(kStartSpellingButtonClass, self, operation_Action);
  // Lives on the stack, which is enough because the walk uses it only during the call below.
  SpellingIterator iterator{list};
  // Without a current scene the list stays empty, and the user gets the same message as for a
  // scene without texts.
  if (Exists(iCurrentScene)) Viewable_EachSubview(iCurrentScene, &SpellSubview, &iterator);
  if (list_calls::Count(list) != 0) {
    // The list goes along to the correct window and must not be destroyed on this path; it is
    // destroyed below only when it stayed empty.
    Tell(iCorrection, operation_TargetTextObject, Arguments(list.Value(), 0u, 0u));
    return;
  }
  ShowSpellingInfo(iNoTextObjects);
  Object_Destroy(list);
}

std::span<const SystemMethod> StartSpellingButtonOperations() {
  static constexpr auto entries = MethodEntries(kStartSpellingButtonMethods, kStartSpellingButtonFirst);
  return entries;
}

void InstallStartSpellingButtonRoutines() { InstallMethods(kStartSpellingButtonMethods, kStartSpellingButtonFirst); }
