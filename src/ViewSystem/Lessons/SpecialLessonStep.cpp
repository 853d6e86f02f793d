#include "ViewSystem/Lessons/SpecialLessonStep.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"

#define TAVEL_GENERATED_HEADER "SpecialLessonStep.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SpecialLessonStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSpecialLessonStepClass == SpecialLessonStep_);

using namespace lessons_asking;

namespace {

constexpr uint32_t kSpecialFieldsEnd = _SpecialLessonStep_fixedOffset_ + _SpecialLessonStep_leafSize_;

bool HasFields(RAMReference step) { return HasFieldsOf(step, kSpecialLessonStepClass, kSpecialFieldsEnd); }

enum SpecialType : uint32_t {
  kRefuseWindowsDropCopies = 1,
  kTapEntryOfTarget = 2,
  kOnlyAutoMoving = 3,
  kRefuseOther = 4,
  kOtherActsWindowHonks = 5,
  kOtherAccepted = 6,
  kMakeAreaCodeValid = 7,
  kSkipWithoutAreaCode = 8,
  kPointAtChoice = 9,
};

// The steps a location that needs no area code skips.
constexpr uint32_t kStepsSkipped = 2;

uint32_t LengthOf(RAMReference text) { return Exists(text) ? Send(text, operation_TextLength) : 0; }
RAMReference DigitsOf(RAMReference text) { return Exists(text) ? Ask(text, operation_DigitsOnly) : nilObject; }

// A copy of the object dropped into its window as by a tap at its origin.
void DropACopyWithFakeTapInput(RAMReference object) {
  TouchInputParameters parameters;
  parameters.startTime = Now();
  parameters.point = DotOf(object, operation_Origin);
  parameters.optionKey = 0;
  parameters.done = 1;
  const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  const RAMReference window = EnclosingWindow(object);
  if (Exists(window)) Send(window, operation_DropACopy, Arguments(object.Value(), input.Value()));
  if (Exists(input)) Object_Destroy(input);
}

// Type 5: a touch of otherObject acts; one elsewhere in its window honks.
bool TargetedWindowHandled(RAMReference step, RAMReference touched, RAMReference touchInput) {
  const RAMReference other = SpecialLessonStep_OtherObject(step);
  const RAMReference window = EnclosingWindow(other);
  if (Same(touched, other)) {
    Send(iLessonTool, operation_TouchAsTouchTool, Arguments(touchInput.Value()));
    return true;
  }
  if (Exists(window) && IsSubviewOf(touched, window)) {
    Honk();
    return true;
  }
  return false;
}

// Type 9: the row of the open choice list that shows the text.
void PointAtChoice(RAMReference step) {
  const RAMReference listWindow = iChoiceBoxListWindow;
  if (!Exists(listWindow)) return;
  const RAMReference choices = Ask(Ask(listWindow, operation_Target), operation_Choices);
  const RAMReference text = SpecialLessonStep_OtherObject(step);
  if (!Exists(choices) || !Exists(text)) return;
  const uint32_t row = Send(choices, operation_FindIdenticalLine, Arguments(text.Value()));
  const RAMReference listView = Viewable_Count(listWindow) > 0 ? Viewable_At(listWindow, 1) : nilObject;
  Box box{};
  if (row == 0 || !Exists(listView) ||
      !Answers(listView, operation_RowBounds, Arguments(row, HostWord(&box), 0u)))
    return;
  LessonStep_SetTargetBox(step, box);
  LessonStep_SetStepBalloonDot(step, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  Object_EndModifyFields(step);
}

}  // namespace

uint32_t SpecialLessonStep_Type(RAMReference step) {
  return HasFields(step) ? ReadWordField(step, _SpecialLessonStep_specialType_fixedOffset_) : 0;
}
void SpecialLessonStep_SetType(RAMReference step, uint32_t type) {
  if (HasFields(step)) WriteWordField(step, _SpecialLessonStep_specialType_fixedOffset_, type);
}
RAMReference SpecialLessonStep_OtherObject(RAMReference step) {
  return HasFields(step) ? ReadReferenceField(step, _SpecialLessonStep_otherObject_fixedOffset_) : nilObject;
}
void SpecialLessonStep_SetOtherObject(RAMReference step, RAMReference other) {
  if (HasFields(step)) WriteReferenceField(step, _SpecialLessonStep_otherObject_fixedOffset_, other);
}

bool OtherObjectWasTouched(RAMReference step, RAMReference touched) {
  const RAMReference other = SpecialLessonStep_OtherObject(step);
  if (Is(other, kObjectListClass)) {
    for (uint32_t i = Send(other, operation_Count); i >= 1; --i)
      if (Same(Direct(Ask(other, operation_At, Arguments(i))), touched)) return true;
    return false;
  }
  return Same(touched, Direct(other));
}

bool SpecialLessonStep_AcceptTouch(RAMReference step, RAMReference touched, const Dot& point, bool* advance) {
  switch (SpecialLessonStep_Type(step)) {
    case kRefuseWindowsDropCopies:
      if (Is(touched, kWindowClass)) return false;
      break;
    case kOnlyAutoMoving:
      if (!Answers(touched, operation_AutoMove)) return false;
      break;
    case kRefuseOther:
      if (OtherObjectWasTouched(step, touched)) return false;
      break;
    case kOtherActsWindowHonks:
    case kOtherAccepted:
      if (OtherObjectWasTouched(step, touched)) return true;
      break;
    case kTapEntryOfTarget: {
      const bool accepted = LessonStep_AcceptTouch(step, touched, point, advance);
      if (accepted && !Same(touched, Direct(Ask(step, operation_Target)))) *advance = false;
      return accepted;
    }
    default: break;
  }
  return LessonStep_AcceptTouch(step, touched, point, advance);
}

void SpecialLessonStep_PerformTouch(RAMReference step, RAMReference touched, RAMReference touchInput) {
  switch (SpecialLessonStep_Type(step)) {
    case kRefuseWindowsDropCopies:
      if (!IsSubviewOf(touched, Ask(step, operation_LessonWindow))) {
        DropACopyWithFakeTapInput(touched);
        return;
      }
      break;
    case kTapEntryOfTarget:
      if (Same(touched, Ask(step, operation_Target))) {
        Send(touched, operation_TapObject, Arguments(SpecialLessonStep_OtherObject(step).Value()));
        return;
      }
      break;
    default: break;
  }
  LessonStep_PerformTouch(step, touched, touchInput);
}

void SpecialLessonStep_TouchTarget(RAMReference step, RAMReference touched, RAMReference touchInput) {
  if (SpecialLessonStep_Type(step) == kOtherActsWindowHonks && TargetedWindowHandled(step, touched, touchInput)) return;
  LessonStep_TouchTarget(step, touched, touchInput);
}

void SpecialLessonStep_BeforeAction(RAMReference step) {
  if (SpecialLessonStep_Type(step) == kPointAtChoice) PointAtChoice(step);
}

void MakeAreaCodeValid(RAMReference location) {
  if (!Exists(location) || Answers(location, operation_HasValidAreaCode)) return;
  RAMReference a = DigitsOf(Ask(location, operation_AreaCode));
  const RAMReference country = Ask(location, operation_DialingCountry);
  const uint32_t max = Exists(country) ? Send(country, operation_MaximumAreaCodeLength) & 0xFF : 0;
  const uint32_t min = Exists(country) ? Send(country, operation_MinimumAreaCodeLength) & 0xFF : 0;
  uint32_t length = LengthOf(a);
  if (length == 0) {
    const RAMReference last = Exists(country) ? Ask(country, operation_LastAreaCodeDialed) : nilObject;
    if (Exists(last) && Answers(last, operation_HasCharacters))
      a = last;
    else if (const RAMReference digits = DigitsOf(Exists(country) ? Ask(country, operation_CountryCode) : nilObject);
             Exists(digits))
      a = digits;
    if (!Exists(a)) a = RAMReference(uint32_t(Intrinsic(intrinsic_NewText)));
    length = LengthOf(a);
  }
  if (max < length) {
    const TextRange cut{max, length - max};
    Send(a, operation_DeleteTextRange, Arguments(HostWord(&cut)));
  } else if (length < min && length > 0) {
    // An area code still empty has no last character to repeat: it stays
    // empty.
    const uint32_t last = Send(a, operation_CharacterAfter, Arguments(length - 1)) & 0xFFFF;
    for (uint32_t i = length; i < max; ++i) Send(a, operation_AppendCharacter, Arguments(last));
  }
  Send(location, operation_SetAreaCode, Arguments(a.Value()));
}

void SpecialLessonStep_AfterAction(RAMReference step) {
  switch (SpecialLessonStep_Type(step)) {
    case kMakeAreaCodeValid: MakeAreaCodeValid(Direct(iEditedDialingLocation)); break;
    case kSkipWithoutAreaCode:
      Object_SendAllNotices();
      if (!Answers(Direct(iEditedDialingLocation), operation_NeedsAreaCode))
        Send(iLessonTool, operation_SetCurrentStepNum,
             Arguments(Send(iLessonTool, operation_CurrentStepNum) + kStepsSkipped));
      break;
    default: break;
  }
}

namespace {

using namespace graphics_routines;
using lessons_code_words::SpecialLessonStepCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_PerformTouch.Value(), SpecialLessonStepCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SpecialLessonStep_PerformTouch(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_AcceptTouch.Value(), SpecialLessonStepCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AcceptTouchRoutine(SpecialLessonStep_AcceptTouch, Ref(s), Ref(a.words[0]), P<const Dot>(a.words[1]),
                                 P<uint8_t>(a.words[2]));
     }},
    {operation_BeforeAction.Value(), SpecialLessonStepCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SpecialLessonStep_BeforeAction(Ref(s));
       return 0;
     }},
    {operation_AfterAction.Value(), SpecialLessonStepCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SpecialLessonStep_AfterAction(Ref(s));
       return 0;
     }},
    {operation_TouchTarget.Value(), SpecialLessonStepCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SpecialLessonStep_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SpecialLessonStep_PerformTouch", SpecialLessonStepCode(0)},
    {"SpecialLessonStep_AcceptTouch", SpecialLessonStepCode(1)},
    {"SpecialLessonStep_BeforeAction", SpecialLessonStepCode(2)},
    {"SpecialLessonStep_AfterAction", SpecialLessonStepCode(3)},
    {"SpecialLessonStep_TouchTarget", SpecialLessonStepCode(4)},
};

}  // namespace

std::span<const SystemMethod> SpecialLessonStepOperations() { return kMethods; }

void EnterSpecialLessonStepRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
