// HasLock (class 596): a mixin whose one field, at byte 0 of its area,
// holds the object's lock. SetLock stores it and draws nothing: a lock
// changes what the object takes, not how it looks.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasLockClass{596};

RAMReference HasLock_Lock(RAMReference self);
void HasLock_SetLock(RAMReference self, RAMReference lock);

std::span<const SystemMethod> HasLockOperations();
void EnterHasLockRoutines();
