/*
 * Gives checked access to the fields of an attribute step, the record of one attribute to edit and
 * the manner of editing it. References, words and halfwords are read and written through small
 * helpers, so that an object of another class or too short a size reads as nil or 0 and is left
 * unwritten. Flags share one halfword and are changed one mask at a time. The table at the end
 * offers part of this access as numbered operations, and EnterAttributeStepRoutines registers it
 * with the routine names.
 */
#include "ViewSystem/AttributeEditors/AttributeStep.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AttributeStep.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The number in the header must agree with the generated one; a difference stops the build.
static_assert(kAttributeStepClass == AttributeStep_);

namespace {

using namespace windows_asking;

// The one class of control that LabelButtonAction acts on.
constexpr ClassNumber kChoiceBoxClass{123};
// The end of the step's own fields within the fixed part, used below as the least size an object
// must have.
constexpr uint32_t kStepFieldsEnd = _AttributeStep_fixedOffset_ + _AttributeStep_leafSize_;

// Guards the accessors below. The class comes first, so the size is asked just of an object that
// passed as a step; the size then shows that the fields are really there.
bool HasFields(RAMReference step) {
  return Is(step, kAttributeStepClass) && Object_FixedSize(Object_DirectID(step)) >= kStepFieldsEnd;
}
// Shared by the getters that answer an object, so prompt, choices, help and control have the same
// fallback of nil.
RAMReference ReadReference(RAMReference step, uint32_t offset) {
  return HasFields(step) ? ReadReferenceField(step, offset) : nilObject;
}
// A write to something that is not a step is dropped without a report, so a caller who needs to
// know must check the object beforehand.
void WriteReference(RAMReference step, uint32_t offset, RAMReference value) {
  if (HasFields(step)) WriteReferenceField(step, offset, value);
}

}  // namespace

RAMReference AttributeStep_New(RAMReference near) {
  // Without a neighbour the step is made transient; with one it is made near that object. The last
  // argument, 0, is the same in both cases.
  return near.IsNil() ? Object_NewTransient(kAttributeStepClass, 0) : Object_NewNear(kAttributeStepClass, near, 0);
}

RAMReference AttributeStep_Prompt(RAMReference step) { return ReadReference(step, _AttributeStep_prompt_fixedOffset_); }
void AttributeStep_SetPrompt(RAMReference step, RAMReference prompt) {
  WriteReference(step, _AttributeStep_prompt_fixedOffset_, prompt);
}
// The fallback of 0 is the same number that stands for no attribute, so a caller cannot tell an
// object of another class from a step that edits nothing.
uint32_t AttributeStep_TargetAttribute(RAMReference step) {
  return HasFields(step) ? ReadWordField(step, _AttributeStep_targetAttribute_fixedOffset_) : 0;
}
void AttributeStep_SetTargetAttribute(RAMReference step, uint32_t attribute) {
  if (HasFields(step)) WriteWordField(step, _AttributeStep_targetAttribute_fixedOffset_, attribute);
}
RAMReference AttributeStep_ChoiceList(RAMReference step) {
  return ReadReference(step, _AttributeStep_choiceList_fixedOffset_);
}
void AttributeStep_SetChoiceList(RAMReference step, RAMReference choices) {
  WriteReference(step, _AttributeStep_choiceList_fixedOffset_, choices);
}
RAMReference AttributeStep_StepInfo(RAMReference step) { return ReadReference(step, _AttributeStep_stepInfo_fixedOffset_); }
void AttributeStep_SetStepInfo(RAMReference step, RAMReference info) {
  WriteReference(step, _AttributeStep_stepInfo_fixedOffset_, info);
}
RAMReference AttributeStep_StepControl(RAMReference step) {
  return ReadReference(step, _AttributeStep_stepControl_fixedOffset_);
}
void AttributeStep_SetStepControl(RAMReference step, RAMReference control) {
  WriteReference(step, _AttributeStep_stepControl_fixedOffset_, control);
}
uint32_t AttributeStep_ModeAlteration(RAMReference step) {
  // The mode takes a halfword, not a word, with the flags in the halfword after it. Reading or
  // writing it as a word would take in the flags.
  return HasFields(step) ? ReadHalfwordField(step, _AttributeStep_modeAlteration_fixedOffset_) : 0;
}
void AttributeStep_SetModeAlteration(RAMReference step, uint32_t mode) {
  // The upper half of the argument is cut off: 0x12345 is stored as 0x2345.
  if (HasFields(step)) WriteHalfwordField(step, _AttributeStep_modeAlteration_fixedOffset_, mode & 0xFFFF);
}

// A mask with several bits answers true when at least one of them is set, so pass a single flag to
// ask about that flag.
bool AttributeStep_Flag(RAMReference step, uint16_t flag) {
  return HasFields(step) && (ReadHalfwordField(step, _AttributeStep_stepFlags_fixedOffset_) & flag) != 0;
}
void AttributeStep_SetFlag(RAMReference step, uint16_t flag, bool on) {
  if (!HasFields(step)) return;
  const uint32_t flags = ReadHalfwordField(step, _AttributeStep_stepFlags_fixedOffset_);
  // The halfword is read, changed and written back whole, so the other flags survive. With 0x8800
  // stored, turning kAcceptImmediately (0x0800) off leaves 0x8000, and turning
  // kShouldUpdateNextButton (0x0080) on gives 0x8880. Widening the flag before the complement
  // keeps the arithmetic unsigned.
  WriteHalfwordField(step, _AttributeStep_stepFlags_fixedOffset_, on ? (flags | flag) : (flags & ~uint32_t(flag)));
}

void AttributeStep_LabelButtonAction(RAMReference step) {
  const RAMReference control = AttributeStep_StepControl(step);
  // A control of another class is left alone, and so is a step without a control, for which
  // StepControl answers nil.
  if (Is(control, kChoiceBoxClass)) Send(control, operation_TapCenter);
}

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::AttributeStepCode;
namespace f = attribute_step_flags;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_StepControl.Value(), AttributeStepCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStep_StepControl(Ref(s)).Value(); }},
    {operation_SetStepControl.Value(), AttributeStepCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The wrappers turn argument words into references and hand over to the functions above,
       // where the checks on the step are made. Setters answer 0.
       AttributeStep_SetStepControl(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_TargetAttribute.Value(), AttributeStepCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStep_TargetAttribute(Ref(s)); }},
    {operation_SetTargetAttribute.Value(), AttributeStepCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStep_SetTargetAttribute(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_ChoiceList.Value(), AttributeStepCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStep_ChoiceList(Ref(s)).Value(); }},
    {operation_SetChoiceList.Value(), AttributeStepCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStep_SetChoiceList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_LabelButtonAction.Value(), AttributeStepCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeStep_LabelButtonAction(Ref(s));
       return 0;
     }},
    {operation_ShouldUpdateNextButton.Value(), AttributeStepCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The answer is brought to 1 or 0, so the caller does not see the flag's place in the
       // halfword.
       return AttributeStep_Flag(Ref(s), f::kShouldUpdateNextButton) ? 1 : 0;
     }},
    {operation_SetShouldUpdateNextButton.Value(), AttributeStepCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The low byte alone decides whether the flag goes on, as for the other Boolean arguments
       // passed in words: 0x100 turns it off, 0x01 turns it on.
       AttributeStep_SetFlag(Ref(s), f::kShouldUpdateNextButton, (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_ModeAlteration.Value(), AttributeStepCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStep_ModeAlteration(Ref(s)); }},
    {operation_AcceptImmediately.Value(), AttributeStepCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Reads the same halfword as the flag above through another mask, 0x0800 instead of 0x0080.
       return AttributeStep_Flag(Ref(s), f::kAcceptImmediately) ? 1 : 0;
     }},
};

// Derived from the routines at compile time, so the class's methods and the registered routines
// cannot drift apart.
constexpr auto kMethods = MethodsOf(kOperations);

// The codes must be the ones paired with the same operations in kOperations, as the names are
// matched to routines by code and not by position.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"AttributeStep_StepControl", AttributeStepCode(0)},
    {"AttributeStep_SetStepControl", AttributeStepCode(1)},
    {"AttributeStep_TargetAttribute", AttributeStepCode(2)},
    {"AttributeStep_SetTargetAttribute", AttributeStepCode(3)},
    {"AttributeStep_ChoiceList", AttributeStepCode(4)},
    {"AttributeStep_SetChoiceList", AttributeStepCode(5)},
    {"AttributeStep_LabelButtonAction", AttributeStepCode(6)},
    {"AttributeStep_ShouldUpdateNextButton", AttributeStepCode(7)},
    {"AttributeStep_SetShouldUpdateNextButton", AttributeStepCode(8)},
    {"AttributeStep_ModeAlteration", AttributeStepCode(9)},
    {"AttributeStep_AcceptImmediately", AttributeStepCode(10)},
};

}  // namespace

// Points into a constant table that lasts as long as the program.
std::span<const SystemMethod> AttributeStepOperations() { return kMethods; }

// Enters the routines and their names from the two tables. An operation added to kOperations needs
// its line in kRoutineNames as well to be known by name.
void EnterAttributeStepRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
