// The mixin of places that hold entrances (class 761): shelves, corridors,
// the desk and control scenes, container windows. An installed entrance is
// moved in and the place told, so that it places it; the entrance for a
// destination is looked for among the place's own subviews; and a new icon
// is made for a destination from the prototype icon.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCanContainEntrancesClass{761};

// The icon every new entrance is copied from.
extern RAMReference iPrototypeIcon;

// Moves the view into the container (and to the origin, when given) with
// dirtying suspended, then shows it and dirties it where it now is.
void MoveIntoWithoutDirtying(RAMReference view, RAMReference container, const Dot* origin = nullptr);

void CanContainEntrances_InstallInto(RAMReference self, RAMReference item);
void CanContainEntrances_InstallEntrance(RAMReference self, RAMReference entrance);
// The first direct subview that is an entrance leading to the destination;
// nil when none (entrances nested deeper are not looked at).
RAMReference CanContainEntrances_FindEntranceFromDestination(RAMReference self, RAMReference destination);
// A copy of the prototype icon stored near the destination, with its name,
// the destination, the image unless nil, and this place as its home; not
// yet installed.
RAMReference CanContainEntrances_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image);

std::span<const SystemMethod> CanContainEntrancesOperations();
void EnterCanContainEntrancesRoutines();
