/*
 * Keeps a switch's level in step with the object attribute it is bound to. On showing, an
 * ExchangeObjectSwitch compares the attribute with its on value and pushes its maximum or minimum
 * level; pushing a level sets it and then stores the on or off value in the target. On hiding, a
 * bound switch of either kind falls back to level 0 and its first image without touching the
 * target. Both classes share the control's target, attribute, level and maximum fields, and
 * Switch_IsOn is the one test of being on.
 */
#include "ViewSystem/ViewFramework/Switch.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#define TAVEL_GENERATED_HEADER "Switch.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Switch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSwitchClass == Switch_);
static_assert(kExchangeObjectSwitchClass == ExchangeObjectSwitch_);

namespace {

constexpr OperationNumber kIsEqualOperation{0x498};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// An indexical target is turned into the object it stands for, and existence is tested again
// because the indexical may lead to nothing. Callers therefore get either a live object or nil.
RAMReference TargetObject(RAMReference self) {
  RAMReference target = ReadReferenceField(self, _Control_target_fixedOffset_);
  if (Exists(target) && Object_IsIndexical(target)) target = Object_DirectID(target);
  return Exists(target) ? target : nilObject;
}
uint32_t Attribute(RAMReference self) {
  return ReadOperationSelectorField(self, _Control_targetAttribute_fixedOffset_).Value();
}
// A switch needs both a target object and a nonzero attribute number to be bound; without either,
// the routines below leave the target alone.
bool Bound(RAMReference self) { return !TargetObject(self).IsNil() && Attribute(self) != 0; }
RAMReference OnValue(RAMReference self) { return ReadReferenceField(self, _ExchangeObjectSwitch_onValue_fixedOffset_); }
RAMReference OffValue(RAMReference self) { return ReadReferenceField(self, _ExchangeObjectSwitch_offValue_fixedOffset_); }

// The inherited work runs for unbound switches too, but those keep their level and image, having
// no target to restore them from.
void SwitchAboutToHide(RAMReference self) {
  InheritedObjectMethod(kSwitchClass, self.Value(), operation_AboutToHide, Arguments());
  if (!Bound(self)) return;
  // The level is written straight into the field, so PushLevel does not run here and the target's
  // attribute is not overwritten with the off value by a mere hide.
  WriteWordField(self, _Control_level_fixedOffset_, 0);
  const RAMReference image = ReadReferenceField(self, _Control_image_fixedOffset_);
  if (!Exists(image)) return;
  const RAMReference first = FirstImage(image);
  // Nothing is sent when the first image is already the one in use.
  if (Exists(first) && first != image) {
    // SetImage runs between DontDirty and DoDirty, so the change of picture asks for no redraw of
    // a view about to go. The two calls must stay paired.
    DontDirty();
    Send(self, operation_SetImage, Arguments(first.Value()));
    DoDirty();
  }
}

// Whether the object the target holds is the on value: the same
// characters for a text, an equal object otherwise.
bool HoldsOnValue(RAMReference self, RAMReference held) {
  const RAMReference on = OnValue(self);
  // With either object missing, they match only if both references are nil: a nil on value and a
  // nil attribute show on, while a nil on value and a held text show off. A reference that is not
  // nil but has no object matches nothing.
  if (!Exists(on) || !Exists(held)) return on.IsNil() && held.IsNil();
  // An on value that is a text matches only another text; any other held object means off without
  // being asked for equality.
  if (Object_Implements(on, kTextClass))
    return Object_Implements(held, kTextClass) && TextCharacters(on) == TextCharacters(held);
  return (Send(on, kIsEqualOperation, Arguments(held.Value())) & 0xFF) != 0;
}

// SetLevel must come before the test, since Switch_IsOn reads the level field. With a maximum of
// 1, a level of 1 stores the on value and 0 the off value; with a maximum of 3, a level of 2 still
// stores the off value. The chosen value may be nil and is passed on as such.
void ExchangePushLevel(RAMReference self, int32_t level) {
  Send(self, operation_SetLevel, Arguments(uint32_t(level)));
  if (!Bound(self)) return;
  const RAMReference value = Switch_IsOn(self) ? OnValue(self) : OffValue(self);
  Send(self, operation_SetObjectAttributeOfTarget, Arguments(Attribute(self), value.Value()));
}

// The level is sent through PushLevel, so showing also writes to the target. If the on value is A,
// the off value B and the attribute holds C, the switch comes up off and, with its minimum below
// its maximum, B replaces C.
void ExchangeAboutToShow(RAMReference self) {
  InheritedObjectMethod(kExchangeObjectSwitchClass, self.Value(), operation_AboutToShow, Arguments());
  if (!Bound(self)) return;
  const RAMReference held = Object_ObjectAttribute(TargetObject(self), Attribute(self));
  const OperationNumber limit = HoldsOnValue(self, held) ? operation_Max : operation_Min;
  // The inner send asks the control for its limit, and the outer one pushes that number as the new
  // level.
  Send(self, operation_PushLevel, Arguments(uint32_t(Send(self, limit))));
}

using namespace graphics_routines;

// Both classes draw on one range: slots 0 and 1 are Switch's, 2 to 4 ExchangeObjectSwitch's. A
// slot used twice would give two routines one code word.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(17280 + slot); }

constexpr GraphicsRoutine kSwitchOperations[] = {
    {operation_IsOn.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Switch_IsOn(Ref(s)) ? 1 : 0; }},
    {operation_AboutToHide.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SwitchAboutToHide(Ref(s));
       return 0;
     }},
};

// UpdateLevel answers 0 and does nothing, so an update request leaves both level and target as
// they are until the next AboutToShow.
constexpr GraphicsRoutine kExchangeOperations[] = {
    {operation_PushLevel.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ExchangePushLevel(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_UpdateLevel.Value(), Code(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_AboutToShow.Value(), Code(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ExchangeAboutToShow(Ref(s));
       return 0;
     }},
};

constexpr auto kSwitchMethods = MethodsOf(kSwitchOperations);
constexpr auto kExchangeMethods = MethodsOf(kExchangeOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Switch_IsOn", Code(0)},
    {"Switch_AboutToHide", Code(1)},
    {"ExchangeObjectSwitch_PushLevel", Code(2)},
    {"ExchangeObjectSwitch_UpdateLevel", Code(3)},
    {"ExchangeObjectSwitch_AboutToShow", Code(4)},
};

}  // namespace

// Compares the two fields directly, without asking the Max operation. A switch whose maximum is 0
// is therefore on at level 0.
bool Switch_IsOn(RAMReference self) {
  return ReadWordField(self, _Control_level_fixedOffset_) == ReadWordField(self, _Control_max_fixedOffset_);
}

std::span<const SystemMethod> SwitchOperations() { return kSwitchMethods; }
std::span<const SystemMethod> ExchangeObjectSwitchOperations() { return kExchangeMethods; }

// Both operation tables must be registered, or the second class's entries would have names without
// routines.
void EnterSwitchRoutines() {
  RegisterGraphicsRoutines(kSwitchOperations);
  RegisterGraphicsRoutines(kExchangeOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
