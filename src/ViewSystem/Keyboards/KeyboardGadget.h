// KeyboardGadget (class 168): the control-bar gadget of the keyboards the
// user can choose from (keyboardList). A tap opens or closes the default
// keyboard (iDefaultKeyboard) — or the one the current typing target asks
// for; with the option key and two keyboards or more it offers them in the
// choice list window, and choosing one makes it the default and shows it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kKeyboardGadgetClass{168};

RAMReference KeyboardGadget_KeyboardList(RAMReference gadget);
// The position of the gadget's target in its list, as a fixed-point level.
int32_t KeyboardGadget_Level(RAMReference gadget);
void KeyboardGadget_ItemSelected(RAMReference gadget, uint32_t index);
// The image; nil stands for the gadget's default image (iKbdGadgetImage).
void KeyboardGadget_SetImage(RAMReference gadget, RAMReference image);
void KeyboardGadget_Action(RAMReference gadget);
// The gadget of iKeyboardGadget takes the keyboard at the index as its
// target and, for a keyboard, that keyboard's gadget image.
void KeyboardGadget_SetDefaultKeyboard(uint32_t index);

std::span<const SystemMethod> KeyboardGadgetOperations();
void EnterKeyboardGadgetRoutines();
