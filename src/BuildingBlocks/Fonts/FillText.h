// FillText (operation of the pixel map): text drawn into a map through the
// text style's actual font. The map and the clip are the current canvas and
// clip only while the font draws; the clip comes back ephemeral, as the
// drawing state hands clips back.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

void PixelMap_FillText(RAMReference self, RAMReference clip, const uint16_t* characters, uint32_t count,
                       Dot* position, RAMReference style, uint32_t mode);

std::span<const SystemMethod> FillTextOperations();
void InstallFillTextRoutines();
