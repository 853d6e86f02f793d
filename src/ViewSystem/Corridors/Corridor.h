// The corridor (class 2372): doors and other objects side by side on a
// floor, a fixed spacing apart, in a horizontally scrolling view. Objects
// go in at their place in the corridor's known order (or after the last
// doorway), furniture is put between them at intervals, and space opens
// and closes around them; wide gaps close at MakeActive. The floor pages
// at its ends and follows the pen elsewhere.
#pragma once

#include <optional>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCorridorClass{2372};

// The hallway's corridor, where new doors are made, and the door they are
// made from.
extern RAMReference iCorridor;
extern RAMReference iDoor;
// The floor's scroll arrows: back (toward the start) and forward.
extern RAMReference iFloorArrow;
extern RAMReference iFloorRightArrow;

// The floor line (content bottom less the floor's height) of the view's
// superview when that is a corridor.
std::optional<int32_t> CorridorFloorLineAbove(RAMReference view);

void Corridor_InsertSpace(RAMReference self, int32_t width, int32_t atH);
void Corridor_InsertIntoCorridor(RAMReference self, RAMReference item, int32_t lift);
void Corridor_RemoveFromCorridor(RAMReference self, RAMReference item);
void Corridor_MakeActive(RAMReference self);
void Corridor_AdjustSize(RAMReference self);
void Corridor_SetAuthoringMode(RAMReference self, bool on);
void Corridor_PageLeftOrRight(RAMReference self, bool left);
RAMReference Corridor_Touch(RAMReference self, RAMReference touch);
// The floor drag that opens or closes space: everything at or right of the
// pen moves with it, never closer than 1024 units to what stays (a honk at
// the limit); nothing there, a honk.
RAMReference Corridor_MoveTouch(RAMReference self, RAMReference touch);
void Corridor_Draw(RAMReference self);
void Corridor_DrawFloor(RAMReference self);
void Corridor_InstallInto(RAMReference self, RAMReference item);
void Corridor_InstallEntrance(RAMReference self, RAMReference entrance);
// In the hallway's corridor a copy of the prototype door, named after the
// destination, sized to its label, leading there and showing the image
// when one is given; any other corridor makes what a place makes.
RAMReference Corridor_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image);
void Corridor_MovedContents(RAMReference self, RAMReference item);
// A subview outside the visible part is brought 8192 units inside it.
void Corridor_RevealViewable(RAMReference self, RAMReference view);
// The floor arrows stand 1024 units inside the content's ends, halfway up
// the floor band.
void Corridor_ScrollArrowPositions(RAMReference self, Dot* back, Dot* forward);
void Corridor_SetUseBuiltInScrollArrows(RAMReference self, bool on);
// Shadows and borders are refused.
bool Corridor_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part);

std::span<const SystemMethod> CorridorOperations();
// The corridor's routines and those of its doorways, doors and scene.
void EnterCorridorRoutines();
