// A control panel button (class 763): an entrance and a button at once.
// Its action goes to its destination; it belongs to the control panel,
// and revealing it goes to the panel first.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kControlPanelButtonClass{763};

bool ControlPanelButton_AuthoringModeOnly(RAMReference self);
void ControlPanelButton_Action(RAMReference self);
void ControlPanelButton_GoToAndReveal(RAMReference self);

std::span<const SystemMethod> ControlPanelButtonOperations();
void EnterControlPanelButtonRoutines();
