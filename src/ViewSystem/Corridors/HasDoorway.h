// A doorway (class 213): what doors and buildings share. Touched, it plays
// its sound and either lets its lock decide or is drawn open and zooms to
// its destination. Its label is its destination's name; one whose
// destination is gone is taken out of its corridor at the next MakeActive.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasDoorwayClass{213};

RAMReference HasDoorway_Image(RAMReference self);
void HasDoorway_SetImage(RAMReference self, RAMReference image);
bool HasDoorway_AuthoringModeOnly(RAMReference self);
void HasDoorway_SetAuthoringModeOnly(RAMReference self, bool on);
// Nil for a destination that is gone; the inherited label when there is
// no destination.
RAMReference HasDoorway_Label(RAMReference self);
// Going through: the sound, then the lock's TryToOpen, or drawn open, a
// redraw, the zoom to the destination and closed again.
RAMReference HasDoorway_Touch(RAMReference self, RAMReference touch);
void HasDoorway_MakeValid(RAMReference self);
void HasDoorway_MakeActive(RAMReference self);
// Renames the destination, then the inherited ApplyText(text, point).
void HasDoorway_ApplyText(RAMReference self, const ArgumentWords& arguments);

std::span<const SystemMethod> HasDoorwayOperations();
void EnterHasDoorwayRoutines();
