// Views' shadows: the view holds a shared shadow object near itself; a new
// shadow, or a new offset, redraws the view where it was and where it is.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kShadowClass{31};

RAMReference Viewable_Shadow(RAMReference self);
// The same shadow again changes nothing.
void Viewable_SetShadow(RAMReference self, RAMReference shadow);
// 0 without a shadow.
int32_t Viewable_ShadowOffset(RAMReference self);
// A copy of the shadow (a new one when there is none) with the offset.
void Viewable_SetShadowOffset(RAMReference self, int32_t offset);

std::span<const GraphicsRoutine> ViewShadowOperations();
void EnterViewShadowRoutines();
