// Class HasContact (655): names a contact and one of its numbers. Here
// both are none; the call cards, speed-dial buttons and pickers answer
// their own.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HasContact.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasContactClass = HasContact_;

std::span<const SystemMethod> HasContactOperations();
void InstallHasContactRoutines();
