// Switch (class 70): a control that is on exactly while its level is its
// maximum. A bound switch that hides drops to level 0 and its first
// picture, so it shows off until it is brought up to date again.
// ExchangeObjectSwitch (class 625) stores its on value or its off value
// into the target's attribute as it turns on or off; it reads the target
// only when shown: on when the attribute holds an object equal to the on
// value (the same characters for a text), otherwise off, and the matching
// object is written back either way.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSwitchClass{70};
inline constexpr ClassNumber kExchangeObjectSwitchClass{625};

bool Switch_IsOn(RAMReference self);

std::span<const SystemMethod> SwitchOperations();
std::span<const SystemMethod> ExchangeObjectSwitchOperations();
void EnterSwitchRoutines();
