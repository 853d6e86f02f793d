// Class TaskProxy (48): the stamp of a datebook item. Field after Stamp's:
// target (the item). It shows the item's picture, observes the item while
// shown and destroys itself when the item goes (when told, when it is
// shown or tapped and finds the item gone); it never follows a target that
// is gone. Tapped, a locked item honks; otherwise the item becomes the
// current one and opens. A copy of a proxy stands for an independent item:
// an occurrence becomes a single item, anything else gets a fresh identity
// and is unlocked. Arrived with a meeting request, its item's participants
// lose the device's owner and gain the requester.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTaskProxyClassNumber{48};

// The two editors of items (nil until the image names them).
extern RAMReference iGeneralTaskEditor;
extern RAMReference iToDoTaskEditor;

RAMReference TaskProxy_Target(RAMReference self);
void TaskProxy_SetTarget(RAMReference self, RAMReference task);
// The item's participants as a request arrives: the owner's entry removed
// and, when it was there or the list is empty for an item of the general
// editor, the requester added; nothing with dontChangeParticipants.
void TaskProxy_AdjustParticipants(RAMReference self);
void TaskProxy_Notice(RAMReference self, RAMReference observed, bool destroyed);
// Answers whether the item opened.
bool TaskProxy_Tap(RAMReference self);
void TaskProxy_Copying(RAMReference self);

std::span<const SystemMethod> TaskProxyOperations();
void InstallTaskProxyRoutines();
