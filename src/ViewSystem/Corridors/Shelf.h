// The shelf (class 151): rows on which movable objects stand. Every drop is
// aligned on a row (ShelfLayout does the arithmetic) and every alignment
// ends with the width fitted to the objects.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kShelfClass{151};

// Stands the item on a row: with `dropped` the row its bottom lies in, else
// the nearest. With no room the shelf grows, or, locked, the item hops to
// the tote bag. Then the width is fitted.
void Shelf_AlignContents(RAMReference self, RAMReference item, bool dropped);
void Shelf_AdjustSize(RAMReference self);
void Shelf_InsertIntoShelf(RAMReference self, RAMReference item);
void Shelf_InstallInto(RAMReference self, RAMReference item);
void Shelf_InstallEntrance(RAMReference self, RAMReference entrance);
void Shelf_SetShelfBorder(RAMReference self, int32_t border);
void Shelf_SetShelfHeight(RAMReference self, int32_t height);
Dot Shelf_ShelfBorder(RAMReference self);
bool Shelf_Locked(RAMReference self);
void Shelf_SetLocked(RAMReference self, bool locked);
void Shelf_PositionAllContents(RAMReference self);

std::span<const SystemMethod> ShelfOperations();
void EnterShelfRoutines();
