// EditAttributeClient (class 63): the mixin through which an edited object
// takes part in editing its attributes. By default it accepts every edit,
// ignores the start, stop and confirmation of editing, and leads on to the
// chain's next or previous step list.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kEditAttributeClientClass{63};

// The defaults. NextStepList and PreviousStepList answer the chain's next
// (previous) list; with doIt they also switch to it and store the window
// now editing into *window (when given).
bool EditAttributeClient_AcceptEdit(RAMReference client, RAMReference control, RAMReference partner,
                                    uint32_t attribute);
RAMReference EditAttributeClient_NextStepList(RAMReference client, RAMReference* window, bool doIt);
RAMReference EditAttributeClient_PreviousStepList(RAMReference client, RAMReference* window, bool doIt);

std::span<const SystemMethod> EditAttributeClientOperations();
void EnterEditAttributeClientRoutines();
