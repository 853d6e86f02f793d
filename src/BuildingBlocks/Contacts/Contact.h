// Contact (a mixin without fields): what every contact answers, a full
// contact or a simple one. FullContactIfAny is the receiver's FullContact
// when that is a full contact, otherwise the receiver itself.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Contact.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContactClass = Contact_;

RAMReference Contact_FullContactIfAny(RAMReference self);

std::span<const SystemMethod> ContactOperations();
void InstallContactRoutines();
