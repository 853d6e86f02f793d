// ShapeToolButton (class 134): the tool button of a shape tool. "The shape"
// below is the tool's prototype shape: the button edits it (type, flags,
// line style, fill colour), draws it in its own content box when it has no
// image, and a shape dropped on it becomes the tool's prototype, 16 pixels
// square and not centred.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The side of a prototype taken from a dropped shape.
inline constexpr int32_t kDroppedPrototypeSide = 4096;

// The button's shape, nil when its tool is not a shape tool.
RAMReference ShapeToolButton_Shape(RAMReference button);
RAMReference ShapeToolButton_ShapeType(RAMReference button);
void ShapeToolButton_SetShapeType(RAMReference button, RAMReference type);
uint32_t ShapeToolButton_ShapeFlags(RAMReference button);
void ShapeToolButton_SetShapeFlags(RAMReference button, uint32_t flags);
void ShapeToolButton_SetLineStyle(RAMReference button, RAMReference style);
void ShapeToolButton_SetPartColor(RAMReference button, uint32_t colour);
bool ShapeToolButton_CanAcceptCoupon(RAMReference button, RAMReference coupon, int32_t part);
void ShapeToolButton_Draw(RAMReference button);
void ShapeToolButton_CalcOpaqueBox(RAMReference button, Box* box);
// True for every shape; a shape is taken only when really is true.
bool ShapeToolButton_Swallow(RAMReference button, RAMReference coupon, const Dot& dot, bool really);

void EnterShapeToolButtonRoutines();
