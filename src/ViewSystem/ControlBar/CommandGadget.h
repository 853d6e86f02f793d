// CommandGadget (class 570): the control-bar gadget that shows and hides
// its target, the command window; with the option key it shows the quick
// controls instead, and while the rule window shows this gadget's rules a
// tap closes that window.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCommandGadgetClass{570};

// The quick-controls window (nil until it exists).
extern RAMReference iQuickControlsWindow;

void CommandGadget_Action(RAMReference gadget);

std::span<const SystemMethod> CommandGadgetOperations();
void EnterCommandGadgetRoutines();
