// The desk scene (provisional class 2391): the home scene, a place that
// holds entrances. An object with a doorway is installed as a new entrance
// made from its destination and fallback image; putting the desk away puts
// away the desk accessory window first.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDeskSceneClass{2391};

void DeskScene_InstallEntrance(RAMReference self, RAMReference object);
// The inherited search, then the desk accessory window and the stationery
// window, each that exists, handed to the searching window as candidates.
void DeskScene_SearchForObject(RAMReference self, RAMReference criteria, RAMReference window);
void DeskScene_PutAway(RAMReference self);

// The window of the stationery drawer (nil while the image has none).
extern RAMReference iStationeryWindow;

std::span<const SystemMethod> DeskSceneOperations();
// The desk's classes' routines and the desk's image objects, all at once.
void EnterDeskRoutines();
