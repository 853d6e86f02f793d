/*
 * Answers slot operations on a control bar by forwarding them to the bar's own list operations:
 * counting, resizing, finding, reading and replacing entries. The two exported functions hold the
 * range checks, and the table of operations wraps them so that a message send and a direct call
 * behave alike. No state is kept here, since the bar's list holds it all.
 * EnterSimpleControlBarRoutines registers the table's routines and their names.
 */
#include "ViewSystem/ControlBar/SimpleControlBar.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "SimpleControlBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSimpleControlBarClass == SimpleControlBar_);

using namespace windows_asking;

namespace {

uint32_t Count(RAMReference bar) { return Send(bar, kCountOperation); }

}  // namespace

RAMReference SimpleControlBar_SlotContents(RAMReference bar, uint32_t slot) {
  // Slots are numbered from 1, so 0 and anything past the count answer nil. With 5 slots, 1 to 5
  // reach the list while 0 and 6 do not.
  if (slot == 0 || slot > Count(bar)) return nilObject;
  return Ask(bar, operation_At, Arguments(slot));
}

// Only an empty slot of the list takes the gadget.
void SimpleControlBar_InstallIntoSlot(RAMReference bar, RAMReference gadget, uint32_t slot) {
  // The range test has to stay beside the nil test: SlotContents answers nil for a bad slot too,
  // so nil alone would not prove there is an empty slot to replace.
  if (slot == 0 || slot > Count(bar) || !SimpleControlBar_SlotContents(bar, slot).IsNil()) return;
  Send(bar, operation_ReplaceAt, Arguments(slot, gadget.Value()));
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::SimpleControlBarCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ButtonCount.Value(), SimpleControlBarCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Count(Ref(s)); }},
    {operation_SetButtonCount.Value(), SimpleControlBarCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Send(Ref(s), kSetCountOperation, Arguments(W(a.words[0])));
       return 0;
     }},
    {operation_FindSlotNumber.Value(), SimpleControlBarCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // An empty slot reads as nil as well, so a nil gadget is answered with 0, the number no
       // slot has, before the list is searched.
       if (Ref(a.words[0]).IsNil()) return 0;
       return Send(Ref(s), kFindAfterOperation, Arguments(a.words[0], 0u));
     }},
    {operation_SlotContents.Value(), SimpleControlBarCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SimpleControlBar_SlotContents(Ref(s), W(a.words[0])).Value();
     }},
    {operation_InstallIntoSlot.Value(), SimpleControlBarCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleControlBar_InstallIntoSlot(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SimpleControlBar_ButtonCount", SimpleControlBarCode(0)},
    {"SimpleControlBar_SetButtonCount", SimpleControlBarCode(1)},
    {"SimpleControlBar_FindSlotNumber", SimpleControlBarCode(2)},
    {"SimpleControlBar_SlotContents", SimpleControlBarCode(3)},
    {"SimpleControlBar_InstallIntoSlot", SimpleControlBarCode(4)},
};

}  // namespace

std::span<const SystemMethod> SimpleControlBarOperations() { return kMethods; }

void EnterSimpleControlBarRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
