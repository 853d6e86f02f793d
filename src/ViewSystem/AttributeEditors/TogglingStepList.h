// The toggling step list (class 585): a step list with an alternate list
// and the control that toggles to it. The attribute window puts the control
// on the list's first panel; toggling switches to the alternate list.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTogglingStepListClass{585};

RAMReference TogglingStepList_New(RAMReference near = RAMReference());
RAMReference TogglingStepList_StepList(RAMReference list);
void TogglingStepList_SetStepList(RAMReference list, RAMReference alternate);
RAMReference TogglingStepList_StepControl(RAMReference list);
void TogglingStepList_SetStepControl(RAMReference list, RAMReference control);

std::span<const SystemMethod> TogglingStepListOperations();
void EnterTogglingStepListRoutines();
