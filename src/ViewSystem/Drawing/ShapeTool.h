// ShapeTool (class 166): the tool that puts new shapes where the pen
// touches. A touch copies the prototype shape near the target, puts the
// copy, eight pixels square (a line: its pen's thickness), into the
// enclosing window or card at the place the shape's PositionForTool
// gives, shows it at once and, unless the touch is a tap, lets the pen
// stretch it. The tool's line style is the prototype's.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kShapeToolClass{166};
// A new shape's side before it is stretched.
inline constexpr int32_t kNewShapeSide = 2048;

// The prototypes of the system image: an eight-pixel black rectangle and
// a line.
extern RAMReference iPrototypeRectangle;
extern RAMReference iPrototypeLine;

RAMReference ShapeTool_ProtoShape(RAMReference self);
void ShapeTool_SetProtoShape(RAMReference self, RAMReference shape);
// Where new shapes go for a touch on the view: its enclosing window, else
// its enclosing card, else the view itself.
RAMReference ContainerForDrawing(RAMReference view);
void ShapeTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);
void ShapeTool_SetLineStyle(RAMReference self, RAMReference style);
void ShapeTool_DrawImage(RAMReference self, const Dot& point);
RAMReference ShapeTool_MakeViewable(RAMReference self);

std::span<const SystemMethod> ShapeToolOperations();
void EnterShapeToolRoutines();
