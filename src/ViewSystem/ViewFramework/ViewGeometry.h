// Where a view lies: its absolute origin and its content, border, bounds and
// opaque boxes, derived from the two stored fields (relativeOrigin,
// contentSize) and the ancestors.
//
// Every derived value is kept in a direct-mapped cache of 64 entries (8 for
// label boxes) keyed by the view's 32-bit reference: the slot of a view is
// bits 3 to 8 of it (3 to 5 for labels), and a key of zero marks an empty
// slot. A miss dispatches the Calc operation, so that a subclass's override
// is cached too, and overwrites the slot. Moving a view shifts the cached
// values of its whole subtree instead of dropping them; resizing, hiding and
// moving between containers drop them. Keys are not roots: a key equal
// to a view always means its value is what the Calc operation answers now,
// and a destroyed view's keys are cleared.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kGeometryCacheSize = 64;
inline constexpr uint32_t kLabelBoxCacheSize = 8;
// What AutoCopy adds to the right and bottom of the bounds: four pixels.
inline constexpr int32_t kAutoCopyMargin = 1024;

uint32_t GeometryCacheSlot(RAMReference view);
uint32_t LabelBoxCacheSlot(RAMReference view);

// The derived values, from the caches.
void Viewable_Origin(RAMReference self, Dot* origin);
void Viewable_ContentSize(RAMReference self, Dot* size);
void Viewable_ContentBox(RAMReference self, Box* box);
void Viewable_BorderBox(RAMReference self, Box* box);
void Viewable_BoundsBox(RAMReference self, Box* box);
void Viewable_OpaqueBox(RAMReference self, Box* box);
// Whether the label needs its own clip; the box is empty unless the label
// is shown.
bool Viewable_LabelBox(RAMReference self, Box* box);

// What Viewable computes on a miss.
void Viewable_CalcOrigin(RAMReference self, Dot* origin);
void Viewable_CalcContentSize(RAMReference self, Dot* size);
void Viewable_CalcContentBox(RAMReference self, Box* box);
void Viewable_CalcBoundsBox(RAMReference self, Box* box);

void Viewable_RelativeOrigin(RAMReference self, Dot* origin);
void Viewable_SetRelativeOrigin(RAMReference self, const Dot& origin);
void Viewable_SetOrigin(RAMReference self, const Dot& origin);
void Viewable_MoveBy(RAMReference self, const Dot& delta);
void Viewable_MoveSubviewsBy(RAMReference self, const Dot& delta);
void Viewable_SubviewOriginChanged(RAMReference self, const Dot& delta);
void Viewable_SetContentSize(RAMReference self, const Dot& size);
void Viewable_SetContentBox(RAMReference self, const Box& box);
void Viewable_Thickness(RAMReference self, Box* thickness);
void Viewable_SubviewUnionBounds(RAMReference self, Box* box);
// Moves the view the least that brings its border box inside the screen's
// content box, on each axis where it overflows one end only.
void Viewable_KeepOnScreen(RAMReference self);
int32_t Viewable_CalcInsidePart(RAMReference self, const Dot& dot);
int32_t Viewable_InsidePart(RAMReference self, const Dot& dot);
// New paths: the area the view may draw on, and its content less a label
// on its frame.
RAMReference Viewable_BoundsPath(RAMReference self);
RAMReference Viewable_ContentPath(RAMReference self);
// Gives back a path a view operation answered: an ephemeral one goes back
// to its pool with the actor's others, any other is destroyed.
void ReleaseViewPath(RAMReference path);

// The caches' upkeep.
void InvalViewCache();
void InvalViewCacheEntry(RAMReference view);
void InvalSubviewsCacheEntries(RAMReference view);
void OffsetViewCacheEntry(RAMReference view, const Dot& delta);
void OffsetSubviewsCacheEntries(RAMReference view, const Dot& delta);
// Clears the view's keys without telling its observers (a view being
// destroyed).
void ForgetViewCacheEntries(RAMReference view);

// Whether the slot of the view's bounds holds it (for checks and tests).
bool BoundsBoxIsCached(RAMReference view);
bool BorderBoxIsCached(RAMReference view);

// The geometry's operations and intrinsics of the view class.
std::span<const GraphicsRoutine> ViewGeometryOperations();
std::span<const GraphicsRoutine> ViewGeometryIntrinsics();
void EnterViewGeometryRoutines();
