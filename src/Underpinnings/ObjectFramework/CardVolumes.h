// The volume a RAM storage card carries: formatting a card's memory as an
// empty RAM volume, and linking a card's volume into the running system
// when the card is mounted. Linking integrates that one volume with the
// boot's own per-volume steps (Loader.h, VolumeIntegration.h); when the card
// cannot be integrated the system is left as it was, except for what main
// memory running out has already changed.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/World.h"

// A formatted card's heap begins this far after the volume's start (the
// RAM volume header lies before it) and has room for this many locator
// pages in its emergency buffer.
inline constexpr uint32_t kCardVolumeHeapOffset = 256;
inline constexpr uint32_t kCardVolumeLocatorPages = 137;

// Formats [start, start + size) as an empty RAM volume: the volume header
// at start, the heap from start + 256 with its storage volume cluster set up
// and committed, the shutdown state kAbnormalShutdown. Nothing of it stays
// in main memory. False, with the memory as it was, when the range cannot
// hold a heap (start not 8-aligned, or too small); a failure on the way
// (main memory running out) passes through.
bool SetUpSystemStructuresOnRAMCard(Address start, uint32_t size);

// Links the RAM volume at `start` into the system as the volume of the
// memory device `device` and answers its roster. The card's packages come
// in closed and are listed in gAllPackagesList; a commit or abort the card
// was removed in is finished. Fails with iCannotIntegrateVolume when the
// volume cannot be read or integrated, with iVolumeConflict when the card
// defines a class otherwise than the system does (the card reverted either
// way), and passes an out-of-memory failure of main memory on as it is,
// without reverting. The card's own memory running out reverts it and
// fails with iCannotIntegrateVolume.
RAMVolumeRoster LinkRAMVolumeIntoSystem(Address start, RAMReference device);

// A volume that is not writable RAM is never linked at run time: fails with
// iCannotIntegrateVolume.
[[noreturn]] void LinkROMVolumeIntoSystem(Address start, RAMReference device);

// Every persistent cluster whose heap is the device's volume's, with the
// walk's usual rule (the first non-zero answer stops it and is its answer).
// A device without a volume has none.
uint32_t EachClusterInContainer(RAMReference device, ClassNumber classNumber,
                                uint32_t (*function)(RAMReference cluster, void* parameters), void* parameters);
