/*
 * Links a structured field to the attribute window it sits in. Confirm and Deactivate look the
 * window up through the superview at each call, while the accessors read or write the field's own
 * storage only after HasFields has approved the object. The routine table exposes the
 * stepsOnConfirm bit under the names AcceptImmediately and SetAcceptImmediately.
 */
#include "ViewSystem/TextEditing/FormStepField.h"

#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextEditing/StructuredField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FormStepField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FormStepField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kFormStepFieldClass == FormStepField_);

namespace {

constexpr uint32_t kFieldsEnd = _FormStepField_fixedOffset_ + _FormStepField_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// A stored object of another format (an older package's, a damaged one)
// must not have its fields read past its end.
bool HasFields(RAMReference field) {
  // The order matters: existence is settled before the class is asked, and the class before the
  // size, so a nil or vanished object stops at the first test.
  return Exists(field) && Object_Implements(field, kFormStepFieldClass) &&
         Object_FixedSize(Object_DirectID(field)) >= kFieldsEnd;
}

// The window the field sits in, when that is an attribute window.
RAMReference AttributeWindowAbove(RAMReference field) {
  // Only the immediate superview is tried. A field nested one view deeper in the window gets nil,
  // and then neither steps nor reports.
  const RAMReference superview(uint32_t(ObjectMethod(field.Value(), operation_Superview)));
  return Exists(superview) && Object_Implements(superview, AttributeWindow_) ? superview : nilObject;
}

}  // namespace

bool FormStepField_StepsOnConfirm(RAMReference field) {
  // An object without these fields reads as off, so confirming it does not step.
  return HasFields(field) &&
         ReadBitField(Object_DirectID(field), TAVEL_BIT_FIELD(_FormStepField_stepsOnConfirm_fixedOffset_)) != 0;
}

void FormStepField_SetStepsOnConfirm(RAMReference field, bool on) {
  // A write to an object without the fields is dropped without a failure.
  if (HasFields(field))
    WriteBitField(Object_DirectID(field), TAVEL_BIT_FIELD(_FormStepField_stepsOnConfirm_fixedOffset_), on ? 1 : 0);
}

uint32_t FormStepField_ModeAlteration(RAMReference field) {
  // The 0 for an object without the fields looks the same as a stored 0; callers cannot tell them
  // apart.
  return HasFields(field) ? ReadHalfwordField(Object_DirectID(field), _FormStepField_modeAlteration_fixedOffset_) : 0;
}

void FormStepField_SetModeAlteration(RAMReference field, uint32_t mode) {
  // Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
  if (HasFields(field))
    WriteHalfwordField(Object_DirectID(field), _FormStepField_modeAlteration_fixedOffset_, mode & 0xFFFF);
}

void FormStepField_Confirm(RAMReference field) {
  const RAMReference window = AttributeWindowAbove(field);
  // Both the window and the bit are needed; when either is lacking, confirming does nothing, and
  // no inherited Confirm is called.
  if (!window.IsNil() && FormStepField_StepsOnConfirm(field)) ObjectMethod(window.Value(), operation_GoToNext);
}

void FormStepField_Deactivate(RAMReference field) {
  // Taken first: leaving the field may take it out of its window.
  const RAMReference window = AttributeWindowAbove(field);
  StructuredField_Deactivate(field);
  // The window is checked again because the structured field's step ran in between and may have
  // done away with it. It must come after that step, so that the window hears of the field once
  // its text has been recorded.
  if (!window.IsNil() && Exists(window))
    ObjectMethod(window.Value(), operation_DeactivatingField, Arguments(field.Value()));
}

namespace {

using native_routine_table::Ref;
using native_routine_table::W;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRoutines[] = {
    {"FormStepField_Confirm",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FormStepField_Confirm(Ref(s));
       return 0;
     }},
    {"FormStepField_Deactivate",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FormStepField_Deactivate(Ref(s));
       return 0;
     }},
    {"FormStepField_ModeAlteration",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FormStepField_ModeAlteration(Ref(s)); }},
    {"FormStepField_SetModeAlteration",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FormStepField_SetModeAlteration(Ref(s), W(a.words[0]));
       return 0;
     }},
    {"FormStepField_AcceptImmediately",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FormStepField_StepsOnConfirm(Ref(s)) ? 1 : 0; }},
    {"FormStepField_SetAcceptImmediately",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the low byte of the word: 0x100 counts as off, 0x101 as on.
       FormStepField_SetStepsOnConfirm(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
};

}  // namespace

void InstallFormStepFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &text_field_code_words::FormStepFieldCode);
}
