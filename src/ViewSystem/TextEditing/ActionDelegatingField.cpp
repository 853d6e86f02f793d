/*
 * Passes a text field's Action on to the object held in its delegate field. The lookup proves
 * class and size before it reads that field, the action sends operation_Action only to a delegate
 * that still exists, and the table at the end ties the action to its routine name so that it can
 * be registered under a code word.
 */
#include "ViewSystem/TextEditing/ActionDelegatingField.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ActionDelegatingField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ActionDelegatingField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kActionDelegatingFieldClass == ActionDelegatingField_);

namespace {

constexpr uint32_t kFieldsEnd = _ActionDelegatingField_fixedOffset_ + _ActionDelegatingField_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference ActionDelegatingField_Delegate(RAMReference field) {
  if (!Exists(field) || !Object_Implements(field, kActionDelegatingFieldClass)) return nilObject;
  const RAMReference object = Object_DirectID(field);
  // Class membership alone does not show that the stored record is long enough. An object whose
  // fixed part ends before this class's last field is answered with nil, so nothing is read past
  // its end.
  if (Object_FixedSize(object) < kFieldsEnd) return nilObject;
  return ReadReferenceField(object, _ActionDelegatingField_delegate_fixedOffset_);
}

uint32_t ActionDelegatingField_Action(RAMReference field) {
  const RAMReference delegate = ActionDelegatingField_Delegate(field);
  // This covers a nil delegate as well as a reference whose object is gone.
  if (!Exists(delegate)) return 0;
  return uint32_t(ObjectMethod(delegate.Value(), operation_Action));
}

namespace {

using native_routine_table::Ref;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRoutines[] = {
    {"ActionDelegatingField_Action",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ActionDelegatingField_Action(Ref(s)); }},
};

}  // namespace

void InstallActionDelegatingFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &text_field_code_words::ActionDelegatingFieldCode);
}
