// BarGraph (class 62): a control drawn as its background and a bar that
// fills the content box by the level's fraction, along its orientation
// (from the bottom or the right when the orientation says so). In blink
// state 2 a grey pulse 5 % longer than the bar is drawn under it, so with
// the blinking value modes the bar seems to pulse every 1.5 s; a bar below
// a tenth, or one whose pulse would not fit, shows none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBarGraphClass{62};
inline constexpr uint32_t kBarGraphPulseColour = 0xFF7F7F7F;
// The smallest bar with a pulse, and the pulse's length (fractions).
inline constexpr int32_t kBarGraphPulseFloor = 0x199A;
inline constexpr int32_t kBarGraphPulseLength = 0xCCC;

// The part of the content box a fraction of it fills.
Box BarGraph_FractionalBox(RAMReference self, int32_t fraction);
// The pulse's box, or nothing while none is shown.
std::optional<Box> BarGraph_PulseBox(RAMReference self);

std::span<const SystemMethod> BarGraphOperations();
void EnterBarGraphRoutines();
