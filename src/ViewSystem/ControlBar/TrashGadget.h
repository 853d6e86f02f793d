// TrashGadget (class 274): the trash's gadget in the control bar; its
// target is the trash window. A tap opens the window, or empties the trash
// with the option key down, or — while the rule window shows this gadget's
// rules — closes the rule window instead.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTrashGadgetClass{274};

// The window that shows an object's rules (nil until it exists).
extern RAMReference iRuleWindow;

void TrashGadget_Action(RAMReference gadget);
void TrashGadget_Clear(RAMReference gadget);

std::span<const SystemMethod> TrashGadgetOperations();
void EnterTrashGadgetRoutines();
