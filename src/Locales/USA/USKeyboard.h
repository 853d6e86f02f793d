// USKeyboard (class 1426): the keyboard with the US locale's panel-switch
// controls (see USKeyboard.cdef). The controls are shown in the keyboard's
// control container, the panel it shows now, and hidden by taking them out
// of whatever holds them.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "USKeyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kUSKeyboardClass = USKeyboard_;

namespace us_keyboard_fields {
inline constexpr uint32_t kSimpleKeyboardControl = _USKeyboard_simpleKeyboardControl_fixedOffset_;
inline constexpr uint32_t kPanelSwitchControl = _USKeyboard_panelSwitchControl_fixedOffset_;
inline constexpr uint32_t kSecondPanelSwitchControl = _USKeyboard_secondPanelSwitchControl_fixedOffset_;
}  // namespace us_keyboard_fields

// The panel shown for an input character set: 0, 1 and 3 the keyboard's
// base panel, 2 the numbers, 4 the address letters, any other the first.
uint32_t USKeyboardPanelForCharacterSet(uint32_t characterSet, uint32_t basePanel);

bool USKeyboard_SwitchControlShowing(RAMReference keyboard);
bool USKeyboard_SwitchControlChosen(RAMReference keyboard);
// The control container: the panel the keyboard shows now.
RAMReference USKeyboard_ControlContainer(RAMReference keyboard);
// Shows the pair of panel-switch controls (on) or the simple keyboard's.
void USKeyboard_ShowSwitchControls(RAMReference keyboard, bool on);

void USKeyboard_SetSwitchPanelControl(RAMReference keyboard, bool on);
void USKeyboard_SetPanelNumber(RAMReference keyboard, uint32_t panel);
void USKeyboard_SetInputCharacterSet(RAMReference keyboard, uint32_t characterSet);
void USKeyboard_AboutToHide(RAMReference keyboard);

std::span<const SystemMethod> USKeyboardOperations();
void InstallUSKeyboardRoutines();
