// NetcomProviderSetup (1453): a fixed-domain provider's set-up whose dial-up
// account names begin with "#": without an account of its own the means
// shows the POP account with "#" put before it, unless it starts with one.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "NetcomProviderSetup.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kNetcomProviderSetupClass = NetcomProviderSetup_;

RAMReference NetcomProviderSetup_MeansAccountName(RAMReference self);

std::span<const SystemMethod> NetcomProviderSetupOperations();
void InstallNetcomProviderSetupRoutines();
