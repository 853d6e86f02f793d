/*
 * Handles a tap on the gadget by hiding or showing windows. The choice runs through a fixed order:
 * the rule window when it shows this gadget, then whichever of the quick controls and the target
 * are showing, and only when neither is showing does a window open. The rest binds the action to
 * its operation and registers the quick-controls global by name.
 */
#include "ViewSystem/ControlBar/CommandGadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ControlBar/TrashGadget.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "CommandGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCommandGadgetClass == CommandGadget_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iQuickControlsWindow;

using namespace windows_asking;

namespace {

// Only the low byte of the intrinsic's word is taken as the answer.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
bool Showing(RAMReference window) { return Exists(window) && Viewable_OnScreen(Object_DirectID(window)); }

}  // namespace

void CommandGadget_Action(RAMReference gadget) {
  Send(gadget, operation_PlaySound);
  // A rule window that shows another object's rules is left alone, and the tap goes on to the
  // tests below.
  if (Showing(iRuleWindow) && Same(GadgetWindow_Target(iRuleWindow), gadget)) {
    Send(iRuleWindow, operation_Hide);
    return;
  }
  const RAMReference target = Ask(gadget, operation_Target);
  if (Showing(iQuickControlsWindow) || Showing(target)) {
    // Both windows are hidden if both are showing, and the option key plays no part here: a tap
    // that closes something never opens anything.
    for (RAMReference window : {iQuickControlsWindow, target})
      if (Showing(window)) Send(window, operation_Hide);
    return;
  }
  const RAMReference window = OptionKeyDown() ? iQuickControlsWindow : target;
  // The chosen window may not exist, and then the tap only makes its sound.
  if (Exists(window)) Send(window, operation_Show);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::CommandGadgetCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Action.Value(), CommandGadgetCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommandGadget_Action(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CommandGadget_Action", CommandGadgetCode(0)},
};

const ImageIndexical kIndexicals[] = {
    {"iQuickControlsWindow", &iQuickControlsWindow},
};

}  // namespace

std::span<const SystemMethod> CommandGadgetOperations() { return kMethods; }

void EnterCommandGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
