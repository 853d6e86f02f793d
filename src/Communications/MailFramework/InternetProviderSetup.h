// InternetProviderSetup (553): the mixin of what sets up an Internet
// provider. It keeps the provider its steps edit (EditStepsTarget), the
// steps and the prototype of the provider's contact card; the provider name
// its steps show is the edited provider's name. The set-ups that mix it in
// refuse an empty provider name and let go of the provider on confirming.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InternetProviderSetup.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInternetProviderSetupClass = InternetProviderSetup_;

// Whether the set-up keeps an edit of the attribute whose value the control
// holds: a provider name needs characters, everything else is kept.
bool InternetProviderSetup_AcceptEdit(RAMReference self, RAMReference control, uint32_t attribute);

std::span<const SystemMethod> InternetProviderSetupOperations();
void InstallInternetProviderSetupRoutines();
