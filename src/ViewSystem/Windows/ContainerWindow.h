// ContainerWindow (class 239): a gadget window of objects on a grid (cells
// of gridSize from gridOffset) that scrolls vertically by whole grid lines.
// Its contents are its subviews but the top and bottom arrows, which move
// with each scroll so that they stay put on screen. Its scroll range runs
// from the line above the topmost content to the line that shows the
// bottommost one last; the window's arrow flags say which ways it can still
// scroll. A grid height of 0 or less (unset, or damaged) counts as 256.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kContainerWindowClass{239};
// The grid height the window counts with when its own is not positive.
inline constexpr int32_t kFallbackGridHeight = 256;

// The tote bag window's tiny picture (the window itself, whose contents
// are in transit, is iToteBagWindow).
extern RAMReference iTinyToteBagImage;

bool ContainerWindow_Empty(RAMReference window);
Dot ContainerWindow_GridSize(RAMReference window);
Dot ContainerWindow_GridOffset(RAMReference window);
void ContainerWindow_SetGridSize(RAMReference window, const Dot& size);
void ContainerWindow_SetGridOffset(RAMReference window, const Dot& offset);
bool ContainerWindow_ShouldRespectGrid(RAMReference window);
Dot ContainerWindow_MinimumScrollOffset(RAMReference window);
Dot ContainerWindow_MaximumScrollOffset(RAMReference window);
void ContainerWindow_UpdateScrollState(RAMReference window);
void ContainerWindow_SetScrollOffset(RAMReference window, const Dot& offset);
void ContainerWindow_MovedContents(RAMReference window, RAMReference item);
void ContainerWindow_Page(RAMReference window, bool up);
uint32_t ContainerWindow_ArrowState(RAMReference window);
void ContainerWindow_RevealViewable(RAMReference window, RAMReference view);

std::span<const SystemMethod> ContainerWindowOperations();
void EnterContainerWindowRoutines();
