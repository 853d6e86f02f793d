// ControlBarGadget (class 779): a gadget that lives in a control bar. Its
// default receiver is the system's bar (iControlBar), so that installing it
// ends in the bar's InstallInto; preferredSlot names its slot (0: any).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kControlBarGadgetClass{779};

uint32_t ControlBarGadget_PreferredSlot(RAMReference gadget);
void ControlBarGadget_SetPreferredSlot(RAMReference gadget, uint32_t slot);

std::span<const SystemMethod> ControlBarGadgetOperations();
void EnterControlBarGadgetRoutines();
