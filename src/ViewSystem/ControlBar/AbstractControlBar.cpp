/*
 * Chooses a slot for whatever is installed into a control bar, reaching the bar's slots only by
 * sending it operations, so it depends on no particular way of storing them. The tables below bind
 * the two functions to their operations and code numbers, and the enter function registers them.
 */
#include "ViewSystem/ControlBar/AbstractControlBar.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ControlBar/ControlBarGadget.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AbstractControlBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAbstractControlBarClass == AbstractControlBar_);

using namespace windows_asking;

uint32_t AbstractControlBar_FirstEmptySlot(RAMReference bar) {
  const uint32_t count = Send(bar, operation_ButtonCount);
  // Slots count from 1, which leaves 0 free to mean that none is empty.
  for (uint32_t slot = 1; slot <= count; ++slot)
    if (Ask(bar, operation_SlotContents, Arguments(slot)).IsNil()) return slot;
  return 0;
}

void AbstractControlBar_InstallInto(RAMReference bar, RAMReference installee) {
  uint32_t slot = 0;
  if (Is(installee, kControlBarGadgetClass)) slot = Send(installee, operation_PreferredSlot);
  // A gadget that answers 0 has no preference and is treated like any other object.
  if (slot == 0) slot = AbstractControlBar_FirstEmptySlot(bar);
  if (slot == 0) return;
  Send(bar, operation_InstallIntoSlot, Arguments(installee.Value(), slot));
  // Sent only after the slot has been filled, so the installee is told about an installation that
  // has already been requested of the bar.
  Send(installee, kInstallingIntoOperation, Arguments(bar.Value()));
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::AbstractControlBarCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_InstallInto.Value(), AbstractControlBarCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AbstractControlBar_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_FirstEmptySlot.Value(), AbstractControlBarCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AbstractControlBar_FirstEmptySlot(Ref(s)); }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The codes here must match those in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"AbstractControlBar_InstallInto", AbstractControlBarCode(0)},
    {"AbstractControlBar_FirstEmptySlot", AbstractControlBarCode(1)},
};

}  // namespace

std::span<const SystemMethod> AbstractControlBarOperations() { return kMethods; }

void EnterAbstractControlBarRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
