// Stretching: the pen drags the view's nearer horizontal and vertical edges
// (a centred view's opposite edges move the other way), the view coming to
// the front first. An edge dragged across the opposite one takes that one's
// place, and the view's orientation is mirrored on that axis. The size is
// kept within what ConstrainSize allows; where it is cut, the edge that
// moved less stays (a centred view keeps its centre). Subviews keep their
// places on the screen.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The orientation bits a stretch across an edge toggles.
inline constexpr uint32_t kMirroredAcrossVertical = 2;    // left and right swapped
inline constexpr uint32_t kMirroredAcrossHorizontal = 1;  // top and bottom swapped

// The views stretched so far, each once, with the relative origin and the
// content size each had before its first stretch: three lists of equal
// count, element n of each belonging together. Made at the first stretch
// when the system has none.
extern RAMReference iStretchModificationList;
extern RAMReference iStretchRelativeOriginsList;
extern RAMReference iStretchContentSizesList;
void RecordFirstStretch(RAMReference view);

void Viewable_StretchTrack(RAMReference self, RAMReference touchInput);
void ConstrainStretchBox(RAMReference view, Box* box);
// A view that cannot stretch honks; any other is stretched.
void Viewable_StretchPress(RAMReference self, RAMReference touchInput);

std::span<const GraphicsRoutine> StretchingOperations();
std::span<const GraphicsRoutine> StretchingIntrinsics();
std::span<const GraphicsRoutine> StretchPressOperations();
void EnterStretchingRoutines();
