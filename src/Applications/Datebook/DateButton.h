// Class DateButton (451): a button that opens its date chooser window on
// one date of its target. Fields after Button's: window (the date chooser
// window), target (the object whose date is edited), index (the date
// index). Tapped while its window shows for it, the window closes; while it
// shows for another button, the chooser first confirms that date and then
// takes this button's target and index.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDateButtonClass{451};

void DateButton_Action(RAMReference self);

std::span<const SystemMethod> DateButtonOperations();
void InstallDateButtonRoutines();
