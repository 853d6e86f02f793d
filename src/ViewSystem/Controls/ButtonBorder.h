// ButtonBorder (class 450): a border image with three colours of its own,
// by part: -4 the colour inside the border, -5 the alternate inside colour,
// -2 the colour of the label. Any other part answers 0 and is not set.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kButtonBorderClass{450};

uint32_t ButtonBorder_PartColor(RAMReference self, int32_t part);
void ButtonBorder_SetPartColor(RAMReference self, uint32_t colour, int32_t part);

std::span<const SystemMethod> ButtonBorderOperations();
void EnterButtonBorderRoutines();
