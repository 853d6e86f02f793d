/*
 * Decides what a tap on the trash gadget does and passes emptying on to the window that is its
 * target. Action tries closing the rule window first, then the option key, then the inherited
 * behaviour; the option key path sends Clear back to the gadget, which forwards it to the window.
 * The one piece of shared state is iRuleWindow, which is registered here by name.
 */
#include "ViewSystem/ControlBar/TrashGadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "TrashGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTrashGadgetClass == TrashGadget_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleWindow;

using namespace windows_asking;

namespace {

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kTrashGadgetClass, self, operation, arguments);
}
// Only the low byte of the intrinsic's answer counts: 0x0100 reads as up, 0x0001 as down.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }

// Existence is tested first, so the later calls never see a nil window. A rule window that is open
// for some other object does not count.
bool RuleWindowShows(RAMReference gadget) {
  return Exists(iRuleWindow) && Viewable_OnScreen(iRuleWindow) && Same(GadgetWindow_Target(iRuleWindow), gadget);
}

}  // namespace

void TrashGadget_Action(RAMReference gadget) {
  // Comes before the option key test, so an option tap while this gadget's rules are showing
  // closes them and empties nothing.
  if (RuleWindowShows(gadget)) {
    Send(gadget, operation_PlaySound);
    Send(iRuleWindow, operation_Hide);
    return;
  }
  if (OptionKeyDown()) {
    Send(gadget, operation_Clear);
    return;
  }
  Inherited(gadget, operation_Action);
}

void TrashGadget_Clear(RAMReference gadget) {
  const RAMReference window = Ask(gadget, operation_Target);
  if (Exists(window)) Send(window, operation_Clear);
  // Sent even when there is no target window, so the gadget refreshes after each Clear.
  Send(gadget, operation_TargetChanged);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::TrashGadgetCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Action.Value(), TrashGadgetCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TrashGadget_Action(Ref(s));
       return 0;
     }},
    {operation_Clear.Value(), TrashGadgetCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TrashGadget_Clear(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"TrashGadget_Action", TrashGadgetCode(0)},
    {"TrashGadget_Clear", TrashGadgetCode(1)},
};

const ImageIndexical kIndexicals[] = {
    {"iRuleWindow", &iRuleWindow},
};

}  // namespace

std::span<const SystemMethod> TrashGadgetOperations() { return kMethods; }

void EnterTrashGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
