/*
 * Reads and writes a gadget's preferred slot and answers the system's bar as the gadget's default
 * receiver. Both accessors go through HasFields, which keeps them off objects that lack the field.
 * EnterControlBarGadgetRoutines registers the routine and its name under one code word, while
 * ControlBarGadgetOperations hands out the same table as system methods.
 */
#include "ViewSystem/ControlBar/ControlBarGadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "ControlBarGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlBarGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kControlBarGadgetClass == ControlBarGadget_);

using namespace windows_asking;

namespace {

constexpr uint32_t kFieldsEnd = _ControlBarGadget_fixedOffset_ + _ControlBarGadget_leafSize_;

// The class alone is not enough: in an object shorter than kFieldsEnd the field would lie past the
// object's end.
bool HasFields(RAMReference gadget) {
  return Is(gadget, kControlBarGadgetClass) && Object_FixedSize(Object_DirectID(gadget)) >= kFieldsEnd;
}

}  // namespace

// An object without the field answers 0, the same as a gadget that takes any slot.
uint32_t ControlBarGadget_PreferredSlot(RAMReference gadget) {
  return HasFields(gadget) ? ReadWordField(gadget, _ControlBarGadget_preferredSlot_fixedOffset_) : 0;
}

void ControlBarGadget_SetPreferredSlot(RAMReference gadget, uint32_t slot) {
  if (HasFields(gadget)) WriteWordField(gadget, _ControlBarGadget_preferredSlot_fixedOffset_, slot);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::ControlBarGadgetCode;

// In slot order (the slot's accessors are the field's own).
constexpr GraphicsRoutine kOperations[] = {
    {operation_DefaultReceiverForSelf.Value(), ControlBarGadgetCode(0),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iControlBar.Value(); }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code word ties the name to its routine, so it must match the entry in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ControlBarGadget_DefaultReceiverForSelf", ControlBarGadgetCode(0)},
};

}  // namespace

std::span<const SystemMethod> ControlBarGadgetOperations() { return kMethods; }

void EnterControlBarGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
