// The shape types (ShapeType 144 and its kinds: rectangle 146, octagon
// 147, notched box 148, polygon 149, oval 605): each appends the outline
// of its figure for a box to an empty path.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kShapeTypeClass{144}, kRectangularShapeTypeClass{146}, kOctagonShapeTypeClass{147},
    kNotchedShapeTypeClass{148}, kPolygonShapeTypeClass{149}, kOvalShapeTypeClass{605};

// The built-in shape types of the system image, bound at boot.
extern RAMReference iRectangleShapeType;
extern RAMReference iOvalShapeType;
extern RAMReference iOctagonShapeType;
extern RAMReference iNotchedShapeType;
extern RAMReference iTriangleShapeType;
extern RAMReference iDiamondShapeType;
extern RAMReference iPentagonShapeType;
extern RAMReference iHexagonShapeType;
extern RAMReference iPolyOctagonShapeType;
extern RAMReference iStarShapeType;
extern RAMReference iStar6ShapeType;
extern RAMReference iCrossShapeType;
extern RAMReference iArrowShapeType;
extern RAMReference iHeartShapeType;
extern RAMReference iBalloonShapeType;

bool ShapeType_IsRectangular(RAMReference self);
// A type without a figure of its own leaves the path empty.
void ShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t rounding,
                                  RAMReference path);
bool RectangularShapeType_IsRectangular(RAMReference self);
void RectangularShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation,
                                             uint32_t rounding, RAMReference path);
void OctagonShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t rounding,
                                         RAMReference path);
void NotchedShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t rounding,
                                         RAMReference path);
// Reads the points from the extra data (an odd last byte is ignored); no
// points give an empty path.
void PolygonShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t rounding,
                                         RAMReference path);
void OvalShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t rounding,
                                      RAMReference path);

// The operations of each class, for whoever makes the class objects.
std::span<const SystemMethod> ShapeTypeOperations();
std::span<const SystemMethod> RectangularShapeTypeOperations();
std::span<const SystemMethod> OctagonShapeTypeOperations();
std::span<const SystemMethod> NotchedShapeTypeOperations();
std::span<const SystemMethod> PolygonShapeTypeOperations();
std::span<const SystemMethod> OvalShapeTypeOperations();
void EnterShapeTypeRoutines();
