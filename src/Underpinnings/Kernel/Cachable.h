// Cachable (class 790): the superclass of values a keyed cache holds. Its
// one field, cachableCacheEntry, is the index of the value's entry in its
// cache (0 when not cached); a copy is never in the cache, so Copying
// clears the field before the inherited Copying.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCachableClass{790};

inline constexpr OperationNumber kCachableCacheEntryOperation{0x27f};
inline constexpr OperationNumber kSetCachableCacheEntryOperation{0x280};
inline constexpr OperationNumber kCopyingOperation{0x10dd};

// The field's offset in the object's fields, and the fixed bytes it takes.
inline constexpr uint32_t kCachableCacheEntryOffset = 0;
inline constexpr uint32_t kCachableFieldsSize = 4;

// The system's cache of shapes, which owns cached paths (nil until the
// keyed cache exists).
extern RAMReference iShapeCache;

void Cachable_Copying(RAMReference self);

void InstallCachableRoutines();
