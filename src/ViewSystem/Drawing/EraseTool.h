// EraseTool (class 259, a DrawTool): a touch drags the eraser (iEraser)
// with the pen, erasing the ink it passes over.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kEraseToolClass{259};

void EraseTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);

std::span<const SystemMethod> EraseToolOperations();
void EnterEraseToolRoutines();
