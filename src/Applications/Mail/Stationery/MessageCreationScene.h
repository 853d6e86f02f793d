// Class MessageCreationScene (396): the stack scene new messages are
// written in. Field after StackScene's: shouldAddressFirst. Arriving (not
// when already current) with a new unaddressed message card, it targets
// the people picker at the card and shows it when shouldAddressFirst is
// set; otherwise, with the touch tool, an unsent card without
// noAutoKeyboard is readied for typing.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMessageCreationSceneClass{396};

bool MessageCreationScene_ShouldAddressFirst(RAMReference self);
void MessageCreationScene_SetShouldAddressFirst(RAMReference self, bool flag);
void MessageCreationScene_GoToVia(RAMReference self, RAMReference via);

std::span<const SystemMethod> MessageCreationSceneOperations();
void InstallMessageCreationSceneRoutines();
