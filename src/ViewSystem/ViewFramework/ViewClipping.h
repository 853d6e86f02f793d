// Where a view can be seen, as a path: inside its ancestors' content, less
// every view in front of it and of each of its ancestors, and (for ClipPath)
// less its own subviews.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

// Both narrow path in place.
void Viewable_ClipPath(RAMReference self, RAMReference path);
void ClipPathWithContents(RAMReference view, RAMReference path);

std::span<const GraphicsRoutine> ViewClippingOperations();
void EnterViewClippingRoutines();
