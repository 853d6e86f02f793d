// NamedStateSwitch (class 269): a switch whose two states are named beside
// its picture, line 1 of its names text for the state at the left (or the
// bottom), line 2 for the one at the right (or the top). The names go left
// and right of the picture, or below and above it when the switch's label
// sits at its side. The switch sizes itself round picture and names,
// centred on its origin; a word dropped on one half of it renames the state
// of that half.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kNamedStateSwitchClass{269};

// The gap between the picture and a name beside it, and between the
// picture and a name above or below it.
inline constexpr int32_t kStateNameSideGap = 0x800;
inline constexpr int32_t kStateNameEndGap = 0x200;

// Whether the names go above and below the picture: the view's label is at
// its right or left (locations 4 to 6 and 10 to 12).
bool NamedStateSwitch_VerticalStateLabels(RAMReference self);
void NamedStateSwitch_AdjustSize(RAMReference self);
void NamedStateSwitch_ApplyText(RAMReference self, RAMReference text, const Dot& point);

std::span<const SystemMethod> NamedStateSwitchOperations();
std::span<const GraphicsRoutine> NamedStateSwitchIntrinsics();
void EnterNamedStateSwitchRoutines();
