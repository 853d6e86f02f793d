// CachableObject: a cachable object with no fields of its own; its
// purgeable owner is the unit tests' cache while the cache test runs, and
// outside that span it has none and says so.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "CachableObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCachableObjectClass = CachableObject_;  // provisional

// The cache every CachableObject names as its owner; nil outside the cache
// test.
extern RAMReference localPurgeableOwner;

RAMReference CachableObject_PurgeableOwner(RAMReference self);

void InstallCachableObjectRoutines();
