// The global data of a package's native code: the block the package's code
// runs with as its global pointer, filled by the package's
// data-initialization script once the code is placed.
//
// The code handler of each build (the device's embedded code, the
// simulator's host libraries) keeps the block while the code is active and
// answers it as the base the script writes at; InitializeCodeGlobals and the
// patch passes run the script into it.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/References.h"

// The size of the package's global data: word 0 of its script buffer, 0
// without a script.
uint32_t GlobalDataSize(RAMReference package);

// A new block of GlobalDataSize bytes, zero-filled and never moved, for
// the package's globals; nil for a package without global data. Fails with
// iCannotAllocateMemory.
Address NewCodeGlobals(RAMReference package);
// Gives the block back; nil does nothing.
void DisposeCodeGlobals(Address globals);

// Runs the package's script over every region into `globals`, with the
// package's codeBaseAddress1 as code base; what it stored before a failure
// stays, and the failure raises iCannotActivate. A package without a script
// succeeds.
void InitializeCodeGlobals(RAMReference package, Address globals);
// One patch pass of the script: the region mask is kRegionMaskReplacementPass,
// kRegionMaskAugmentationPass or kRegionMaskFinalPass. Raises iCannotActivate
// on failure; answers true otherwise.
bool InitializeGlobalsForPatchPass(RAMReference package, Address globals, uint32_t regionMask);

// The collector's view of the globals: every word of [globals, globals +
// GlobalDataSize) that may be a reference goes to the function, whose first
// non-zero answer is the result; 0 with no globals.
uint32_t EachPotentialObjectInCodeGlobals(RAMReference package, Address globals,
                                          PotentialObjectScanFunction function, void* parameters);
