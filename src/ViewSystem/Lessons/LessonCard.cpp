/*
 * Chooses what a lesson card displays from its conditions and from whether its lesson has been
 * completed. AboutToShow picks the text and the button's state and begins observing an unfinished
 * lesson; Notice switches the card to its repeat wording once that lesson is completed;
 * AboutToHide stops observing and empties the text. The card reaches its lesson through its
 * button, and its text area through the installed form, so both are looked up afresh when needed.
 */
#include "ViewSystem/Lessons/LessonCard.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonStepList.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonCard.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonCardClass == LessonCard_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGettingStartedForm;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGettingStartedStack;

using namespace lessons_asking;

namespace {

constexpr uint32_t kCardFieldsEnd = _LessonCard_fixedOffset_ + _LessonCard_leafSize_;
// Indexed by the value of LessonCardField, so the order here must follow that enumeration, and a
// new field needs an entry in both.
constexpr uint32_t kFieldOffsets[] = {
    _LessonCard_lessonButton_fixedOffset_, _LessonCard_repeatName_fixedOffset_,
    _LessonCard_normalText_fixedOffset_,   _LessonCard_repeatText_fixedOffset_,
    _LessonCard_conditions_fixedOffset_,
};
// The lesson field is the second item of the card's form.
constexpr uint32_t kLessonFieldItem = 2;

bool HasFields(RAMReference card) { return HasFieldsOf(card, kLessonCardClass, kCardFieldsEnd); }

RAMReference Button(RAMReference card) { return LessonCard_Field(card, LessonCardField::kLessonButton); }
// A card without a button has no lesson, and the callers treat that nil as not completed and not
// to be observed.
RAMReference LessonOf(RAMReference card) {
  const RAMReference button = Button(card);
  return Exists(button) ? Direct(Ask(button, operation_Lesson)) : nilObject;
}

// Gives the button its repeat name. The old name is not kept, and nothing happens if the card has
// no such name or no button.
void SetCompletedButtonName(RAMReference card) {
  const RAMReference name = LessonCard_Field(card, LessonCardField::kRepeatName);
  const RAMReference button = Button(card);
  if (Exists(name) && Exists(button)) Send(button, operation_SetName, Arguments(name.Value()));
}

// A missing text leaves the field's present contents in place; it does not clear them.
void ShowInLessonField(RAMReference card, RAMReference text) {
  const RAMReference field = LessonField(card);
  if (Exists(field) && Exists(text)) ReplaceText(field, text);
}

// Adds or removes the card as an observer of the lesson. Both directions name the same class, so
// that stopping matches starting.
void Observe(RAMReference card, RAMReference lesson, bool on) {
  if (Exists(lesson))
    Send(card, operation_Observe, Arguments(kLessonCardClass.Value(), lesson.Value(), on ? 1u : 0u));
}

}  // namespace

RAMReference LessonCard_Field(RAMReference card, LessonCardField field) {
  return HasFields(card) ? ReadReferenceField(card, kFieldOffsets[uint32_t(field)]) : nilObject;
}
void LessonCard_SetField(RAMReference card, LessonCardField field, RAMReference value) {
  if (HasFields(card)) WriteReferenceField(card, kFieldOffsets[uint32_t(field)], value);
}
// Returns 0 for an object without this class's fields, which looks the same as a stored position
// of 0.
uint32_t LessonCard_LessonPosition(RAMReference card) {
  return HasFields(card) ? ReadWordField(card, _LessonCard_lessonPosition_fixedOffset_) : 0;
}
void LessonCard_SetLessonPosition(RAMReference card, uint32_t position) {
  if (HasFields(card)) WriteWordField(card, _LessonCard_lessonPosition_fixedOffset_, position);
}

bool LessonCompleted(RAMReference card) {
  const RAMReference lesson = LessonOf(card);
  return Exists(lesson) && Answers(lesson, operation_Completed);
}

// Items are counted from 1, so a form needs at least two before the second is asked for. A form
// whose items are missing or too few gives nil, which ShowInLessonField accepts.
RAMReference LessonField(RAMReference card) {
  const RAMReference items = Ask(Ask(card, operation_InstalledForm), operation_FormItems);
  if (!Exists(items) || Send(items, operation_Count) < kLessonFieldItem) return nilObject;
  return Ask(items, operation_At, Arguments(kLessonFieldItem));
}

// Conditions are tried in order up to the first that fails. If the second of three fails, its text
// is shown, the button is hidden and the third is not asked. A card without conditions has a count
// of 0 and passes.
void LessonCard_AboutToShow(RAMReference card) {
  InheritedFrom(kLessonCardClass, card, operation_AboutToShow);
  const RAMReference button = Button(card);
  // Without a button the card keeps its text as it is and its conditions are not tried.
  if (!Exists(button)) return;
  RAMReference text = nilObject;
  bool passed = true;
  const RAMReference conditions = LessonCard_Field(card, LessonCardField::kConditions);
  const uint32_t count = Exists(conditions) ? Send(conditions, operation_Count) : 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference condition = Ask(conditions, operation_At, Arguments(i));
    if (Answers(condition, operation_ConditionPasses)) continue;
    text = Ask(condition, operation_ConditionText);
    passed = false;
    break;
  }
  // Set in both cases, so a button hidden at an earlier showing comes back once the conditions
  // pass.
  SetVisible(button, passed);
  if (passed) {
    // A completed lesson can bring no more news, so it is not observed. An unfinished one is, so
    // that Notice can change the card while it is still showing.
    if (LessonCompleted(card)) {
      text = LessonCard_Field(card, LessonCardField::kRepeatText);
      SetCompletedButtonName(card);
    } else {
      text = LessonCard_Field(card, LessonCardField::kNormalText);
      Observe(card, LessonOf(card), true);
    }
  }
  ShowInLessonField(card, text);
}

// The stop is sent to any existing lesson, even if AboutToShow did not start observing it. The
// text is deleted before the inherited routine runs, and the next AboutToShow chooses it again.
void LessonCard_AboutToHide(RAMReference card) {
  Observe(card, LessonOf(card), false);
  DeleteText(LessonField(card));
  InheritedFrom(kLessonCardClass, card, operation_AboutToHide);
}

// Reacts to a notice whose flag is false and whose object is a lesson step list. Completion is
// then asked of the card's own lesson and not of the object, so notices before the end change
// nothing. Whatever the outcome, the notice goes on to the inherited routine.
void LessonCard_Notice(RAMReference card, RAMReference object, bool flag) {
  if (!flag && Is(object, kLessonStepListClass) && LessonCompleted(card)) {
    SetCompletedButtonName(card);
    ShowInLessonField(card, LessonCard_Field(card, LessonCardField::kRepeatText));
  }
  InheritedFrom(kLessonCardClass, card, operation_Notice, Arguments(object.Value(), flag ? 1u : 0u));
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonCardCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), LessonCardCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the second word carries the flag, so the higher bits are masked off.
       LessonCard_Notice(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {operation_AboutToHide.Value(), LessonCardCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonCard_AboutToHide(Ref(s));
       return 0;
     }},
    // A lesson card installs itself into the getting-started stack.
    {operation_DefaultReceiverForSelf.Value(), LessonCardCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iGettingStartedStack.Value(); }},
    {operation_AboutToShow.Value(), LessonCardCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonCard_AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonCard_Notice", LessonCardCode(0)},
    {"LessonCard_AboutToHide", LessonCardCode(1)},
    {"LessonCard_DefaultReceiverForSelf", LessonCardCode(2)},
    {"LessonCard_AboutToShow", LessonCardCode(3)},
};

// These globals are used here and in ClassroomScene, which compares a card's prototype with
// iGettingStartedForm; the table passes their addresses.
const ImageIndexical kIndexicals[] = {
    {"iGettingStartedForm", &iGettingStartedForm},
    {"iGettingStartedStack", &iGettingStartedStack},
};

}  // namespace

std::span<const SystemMethod> LessonCardOperations() { return kMethods; }

// Enters the routines, their names and the two indexicals; the code numbers 0 to 3 link the first
// two tables.
void EnterLessonCardRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
