// Shape (class 102): a view that draws a figure. Its shape type builds the
// outline for the content box; the shape adds the orientation (mirrors and
// a quarter turn), the corner-size code, the fill (part 1), the outline
// band in the line style (part 5) and a shadow. Outlines are lent from
// iShapeCache (32 entries in 16 slots) keyed by the shape and the box's
// area plus the band's width, kept relative to the box when first cached
// and left in place once moved there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kShapeClass{102};
inline constexpr int32_t kShapeFillPart = 1, kShapeLinePart = 5;
inline constexpr uint8_t kShapeCanDrawInBit = 0x80;

// The outline cache (iShapeCache), made at the first use after a boot.
inline constexpr uint32_t kShapeCacheEntries = 32, kShapeCacheLgSlots = 4;

void Shape_ReinitializeClass();
RAMReference Shape_ShapeType(RAMReference self);
void Shape_SetShapeType(RAMReference self, RAMReference type);
uint32_t Shape_Orientation(RAMReference self);
void Shape_SetOrientation(RAMReference self, uint32_t orientation);
uint32_t Shape_ShapeFlags(RAMReference self);
void Shape_SetShapeFlags(RAMReference self, uint32_t flags);
void Shape_SetCanDrawIn(RAMReference self, bool on);

// The figure (inset 0) or the band of that width inside its outline; give
// it back with CheckInShapePath and keep nothing of it.
RAMReference CheckOutShapePath(RAMReference shape, int32_t inset, bool* fromCache);
void CheckInShapePath(RAMReference shape, RAMReference path, int32_t inset, bool fromCache);

// Builds and caches the figure and the outline band Draw will ask for.
void WarmShapePaths(RAMReference shape);
void Shape_Draw(RAMReference self);
int32_t Shape_CalcInsidePart(RAMReference self, const Dot& point);
void Shape_CalcOpaqueBox(RAMReference self, Box* box);
RAMReference Shape_ContentPath(RAMReference self);
RAMReference Shape_BoundsPath(RAMReference self);
// Changes 1 to 4 of ChangeOrientation: the two mirrors and the quarter
// turns, which turn the content box about its centre too.
void Shape_ChangeOrientation(RAMReference self, uint32_t change);
bool Shape_CanAccept(RAMReference self, RAMReference view);
bool Shape_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
int32_t Shape_CanDrawIn(RAMReference self);
void Shape_PositionForTool(RAMReference self, RAMReference touchInput, Dot* dot);

std::span<const SystemMethod> ShapeOperations();
std::span<const GraphicsRoutine> ShapeIntrinsics();
void EnterShapeRoutines();
