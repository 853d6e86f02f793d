// A free spot for a new subview (FindContainerPosition): positions are tried
// along a row of the view's content box, inset, by the horizontal step,
// then row by row by the vertical step, until one lies in no subview's
// border box (inset by the allowed overlap). The filter, when there is one,
// maps each subview to the view that counts for it (nil: it does not
// count). A search whose rows do not advance (vertical step 0) ends after
// one row with the start position, and a horizontal step of 0 is refused
// with a debug warning and the start position.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// Maps a subview to the view that stands for it (its word; 0: none).
using ContainerPositionFilter = uint32_t (*)(RAMReference subview, void* parameters);

void Viewable_FindContainerPosition(RAMReference self, const Dot& inset, const Dot& step, int32_t overlap,
                                    Dot* position, ContainerPositionFilter filter, void* filterParameters);

std::span<const GraphicsRoutine> ContainerPositionOperations();
void EnterContainerPositionRoutines();
