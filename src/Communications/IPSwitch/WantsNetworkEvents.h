// WantsNetworkEvents (class 2, a mixin): Init, Reinitialize and Copying
// register the object with iIPSwitch before the inherited step; Finalize
// unregisters it first. ProviderUp, ProviderDown, DataLinkUp and
// DataLinkDown do nothing here: users override them.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "WantsNetworkEvents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kWantsNetworkEventsClass{2};

void InstallWantsNetworkEventsRoutines();
