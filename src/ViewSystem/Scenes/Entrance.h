// An entrance (class 778): a view with a destination that a package can
// install into a place. Installing one mends a destination scene whose
// step-back scene is gone; the fallback puts the entrance into the
// guaranteed place unless one there already leads to its destination.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kEntranceClass{778};

// Where an entrance lands when its package names no place of its own.
extern RAMReference iGuaranteedInstallLocation;

// A destination scene whose step-back scene is gone: inside a window the
// scene stops being a place and steps back nowhere; inside a scene that
// scene becomes its step-back scene with the entrance as the spot.
void Entrance_FinishInstallingSelf(RAMReference self);
void Entrance_InstallFallback(RAMReference self);

std::span<const SystemMethod> EntranceOperations();
void EnterEntranceRoutines();
