// ImagePixels (class 586, Pixels with the mixin Cachable): image pixels
// kept in the image cache, which owns them and may purge them.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kImagePixelsClass{586};

// The system's image cache (nil until it exists).
extern RAMReference iImageCache;

// The image cache.
RAMReference ImagePixels_PurgeableOwner(RAMReference self);

std::span<const SystemMethod> ImagePixelsOperations();
void InstallImagePixelsRoutines();
