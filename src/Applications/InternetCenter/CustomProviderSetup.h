// CustomProviderSetup (1452): the set-up of a provider with a fixed mail
// domain. Setting the POP account u stores it and makes the e-mail address
// "u@domain" (when both have characters); confirming the steps makes or
// finds the provider's contact card.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "CustomProviderSetup.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCustomProviderSetupClass = CustomProviderSetup_;

namespace custom_provider_setup_fields {
inline constexpr uint32_t kDomainName = _CustomProviderSetup_domainName_fixedOffset_;
}  // namespace custom_provider_setup_fields

void CustomProviderSetup_SetPOPAccountName(RAMReference self, RAMReference name);
void CustomProviderSetup_Confirm(RAMReference self);

std::span<const SystemMethod> CustomProviderSetupOperations();
void InstallCustomProviderSetupRoutines();
