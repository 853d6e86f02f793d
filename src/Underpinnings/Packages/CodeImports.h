// The imports a code package's native code makes, by clique: what its
// data-initialisation script names between its start and EndImports.
//
// The script interpreter comes with the code handler; until then only a
// package without a code buffer can be answered for, and it has no code
// imports. A package with code answers false: its imports cannot be read,
// so they are not known to be met.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"

// (kind, clique name, index of the first component, quantity, parameters);
// false ends the walk.
using CodeImportFunction = bool (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                                    void* parameters);

// The package (a code package cluster) is read through the volume that
// holds it. True when every code import was visited.
bool EachCodeImport(EarlyVolumeProxy& volume, RAMReference package, CodeImportFunction function, void* parameters);
