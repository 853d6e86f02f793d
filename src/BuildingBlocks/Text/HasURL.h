// HasURL (139): a mixin whose one field, url, gives an object a URL text
// of its own, kept as a copy near the object.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasURLClass{139};
inline constexpr uint32_t kHasURLFixedWords = 1;

inline constexpr OperationNumber kURLOperation{0x1f77};     // () -> a copy of the URL or nil; provisional
inline constexpr OperationNumber kSetURLOperation{0x1f78};  // (text or nil); provisional

RAMReference HasURL_URL(RAMReference self);
// The text held already changes nothing; otherwise the held URL goes and a
// copy of the text near the object (nil for none or an empty text) takes
// its place.
void HasURL_SetURL(RAMReference self, RAMReference text);

std::span<const SystemMethod> HasURLOperations();
void InstallHasURLRoutines();
