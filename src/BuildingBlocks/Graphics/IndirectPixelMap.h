// IndirectPixelMap (class 1233, superclass PixelMap): a pixel map that draws
// into a raster of its own and then shows what changed somewhere else. Its
// storage is IndirectPixels, which collects the raster boxes opened for
// modification; after every drawing operation the map refreshes that
// pending box through RefreshPixelBox, which its subclasses give meaning.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kIndirectPixelMapClass{1233};

// Whole: the map's whole raster; otherwise the storage's pending box (which
// is reset) cut to the raster. A box that is left gets RefreshPixelBox.
void IndirectPixelMap_RefreshWindow(RAMReference self, bool whole);

// The drawing operations (each the pixel map's own, then a refresh) and
// RefreshWindow.
std::span<const SystemMethod> IndirectPixelMapOperations();
void InstallIndirectPixelMapRoutines();
