// Class TodayButton (436): a mode button whose target is a task view. It is
// lit exactly while the mode button would be and the view's date is today;
// tapped, it sets the view to today and goes to the view's scene when that
// is not on the screen. A button without a target does nothing.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTodayButtonClass{436};

bool TodayButton_ShouldBeHighlighted(RAMReference self);
void TodayButton_Action(RAMReference self);

std::span<const SystemMethod> TodayButtonOperations();
void InstallTodayButtonRoutines();
