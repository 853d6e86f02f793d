// An icon (class 150): a stamp picture that leads to its destination. It
// keeps its home (the container it belongs in and its position there,
// relative to the container's origin) while it is dragged elsewhere, and is
// copied rather than moved when dragged from home.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kIconClass{150};

// The shelf that receives icons with no home of their own.
extern RAMReference iGameRoomShelf;

RAMReference Icon_NativeContainer(RAMReference self);
void Icon_SetNativeContainer(RAMReference self, RAMReference container);
Dot Icon_NativePosition(RAMReference self);
void Icon_SetNativePosition(RAMReference self, const Dot& position);

// Whether a drag moves the icon: in authoring mode, in a window, away from
// home or in a scroll box; at home it is copied.
bool Icon_AutoMove(RAMReference self);
// Sends the icon home: into its container, at its home position (hopping
// there when the container is on screen and it is not in place already),
// and tells the container it moved.
void Icon_PutAway(RAMReference self);
// Lights the icon while the inherited touch runs; what the touch answers is
// unlit afterwards when it still exists.
RAMReference Icon_Touch(RAMReference self, RAMReference touch);
void Icon_Tap(RAMReference self, RAMReference touch);
// Goes to the destination, except in the gadget window, where the icon
// keeps its inherited action.
void Icon_Action(RAMReference self);

std::span<const SystemMethod> IconOperations();
void EnterIconRoutines();
