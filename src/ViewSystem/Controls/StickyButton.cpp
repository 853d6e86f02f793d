#include "ViewSystem/Controls/StickyButton.h"

#include "SystemNumbers.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StickyButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StickyButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStickyButtonClass == StickyButton_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _StickyButton_target_fixedOffset_); }
uint32_t AttributeOf(RAMReference self) {
  return ReadOperationSelectorField(self, _StickyButton_targetAttribute_fixedOffset_).Value();
}
bool ReverseSense(RAMReference self) { return ReadBitField(self, TAVEL_BIT_FIELD(_StickyButton_reverseSense_fixedOffset_)) != 0; }
bool Valid(RAMReference self) { return Exists(TargetOf(self)) && AttributeOf(self) != 0; }
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kStickyButtonClass, self.Value(), operation, arguments));
}

}  // namespace

bool StickyButton_Value(RAMReference self) {
  if (!Valid(self)) {
    TAVEL_CHECK_TEXT(false, "sticky button with bad target or target attribute");
    return false;
  }
  return Object_BooleanAttribute(TargetOf(self), AttributeOf(self)) != 0;
}

void StickyButton_Update(RAMReference self) {
  const bool lit = Viewable_OnScreen(self) && StickyButton_Value(self) != ReverseSense(self);
  ObjectMethod(self.Value(), operation_SetHighlighted, Arguments(lit ? 1u : 0u));
}

void StickyButton_Action(RAMReference self) {
  if (Valid(self)) Object_SetBooleanAttribute(TargetOf(self), AttributeOf(self), StickyButton_Value(self) ? 0u : 1u);
  StickyButton_Update(self);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ButtonPartsCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), ButtonPartsCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(Ref(s)) && Ref(a.words[0]) == TargetOf(Ref(s))) StickyButton_Update(Ref(s));
       return Inherited(Ref(s), operation_Notice, a);
     }},
    {operation_TargetAttribute.Value(), ButtonPartsCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeOf(Ref(s)); }},
    {operation_AboutToHide.Value(), ButtonPartsCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(TargetOf(Ref(s)))) Object_Observe(Ref(s), kStickyButtonClass, TargetOf(Ref(s)), false);
       ObjectMethod(s, operation_SetHighlighted, Arguments(0u));
       return Inherited(Ref(s), operation_AboutToHide, a);
     }},
    {operation_ReverseSense.Value(), ButtonPartsCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReverseSense(Ref(s)) ? 1 : 0; }},
    {operation_Touch.Value(), ButtonPartsCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference answer = Button_Touch(Ref(s), Ref(a.words[0]));
       // The highlight shows the attribute again, not the pen.
       if (Exists(Ref(s))) StickyButton_Update(Ref(s));
       return answer.Value();
     }},
    {operation_Action.Value(), ButtonPartsCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StickyButton_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), ButtonPartsCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), ButtonPartsCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(TargetOf(Ref(s)))) Object_Observe(Ref(s), kStickyButtonClass, TargetOf(Ref(s)), true);
       StickyButton_Update(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow, a);
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"StickyButton_Notice", ButtonPartsCode(10)},      {"StickyButton_TargetAttribute", ButtonPartsCode(11)},
    {"StickyButton_AboutToHide", ButtonPartsCode(12)}, {"StickyButton_ReverseSense", ButtonPartsCode(13)},
    {"StickyButton_Touch", ButtonPartsCode(14)},       {"StickyButton_Action", ButtonPartsCode(15)},
    {"StickyButton_Target", ButtonPartsCode(16)},      {"StickyButton_AboutToShow", ButtonPartsCode(17)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> StickyButtonOperations() { return kOperationMethods; }

void EnterStickyButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
