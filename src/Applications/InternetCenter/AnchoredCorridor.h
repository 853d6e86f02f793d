// AnchoredCorridor (1444): the lobby's corridor, which cannot be grabbed at
// or left of its anchor item (see its .cdef).
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "AnchoredCorridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAnchoredCorridorClass = AnchoredCorridor_;

RAMReference AnchoredCorridor_AnchorItem(RAMReference corridor);
void AnchoredCorridor_SetAnchorItem(RAMReference corridor, RAMReference item);
// A touch starting at or left of the anchor's right edge honks; false
// leaves the touch to the corridor's scrolling.
bool AnchoredCorridor_RefusesTouch(RAMReference corridor, RAMReference touch);

std::span<const SystemMethod> AnchoredCorridorOperations();
void InstallAnchoredCorridorRoutines();
