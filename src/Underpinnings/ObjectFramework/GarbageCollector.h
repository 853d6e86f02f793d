// The garbage collector: a non-moving mark and sweep over the locators of
// every RAM heap. Marking sets bits 21-23 of each reached locator's
// flags-and-class word; the sweep frees what carries no mark.
//
// Roots: the clusters of every heap (deep-marked), the nonrelocatable
// blocks that may hold references, the system globals (the static data
// area: their linker section, read word by word in host order), the
// ephemeral pools' overflow lists, and the stack of the current actor. A
// reference kept anywhere else outside simulated memory (a host container,
// a test's local on the host stack) is invisible, and its object is freed:
// code that keeps references across a collection keeps them in a system
// global or in an object.
//
// Marking allocates nothing: the mark stack is 16 entries on the
// collector's own stack, or the main heap's emergency buffer when that is
// free and larger; a full stack sets the overflow mark on the object's
// locator, and the locator pages are scanned again for such marks.
//
// What this collector does not do yet: the committed-state marking of
// persistent clusters (their locators are never swept), the forgetting of
// shared objects (shared objects are kept), the stacks of actors other
// than the current one, the global data of native package code, the
// housekeeping timer and the diagnostic collections.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kEachPotentialObjectInMemoryRangeIntrinsic{0x215};
inline constexpr IntrinsicNumber kDeallocateGarbageIntrinsic{0x220};

enum GarbageCollectionPhase : uint8_t { phaseNone = 0, phaseA = 1, phaseB = 2 };
extern uint8_t currentPhase;

inline constexpr uint32_t gcMarkA = 0x800000;
inline constexpr uint32_t gcMarkB = 0x400000;
inline constexpr uint32_t gcMarkOverflow = 0x200000;
inline constexpr uint32_t gcAllMarksMask = 0xE00000;
inline constexpr uint32_t kLocalMarkStackEntries = 16;

bool GarbageCollectionInProgress();

// A word that may be a reference and lies on a locator page that a
// cluster of a RAM heap owns.
bool IsPlausibleReference(uint32_t word);

using PotentialObjectScanFunction = uint32_t (*)(uint32_t word, void* parameters);
// Every word of [start, end) (word aligned, big-endian simulated memory)
// that has a reference's form; the first non-zero answer ends the scan.
uint32_t EachPotentialObjectInMemoryRange(Address start, Address end, PotentialObjectScanFunction function,
                                          void* parameters);

// One collection, unless the collector is disabled or the system is not
// fully up ("Why deallocating garbage before we are ready to do so").
void DeallocateGarbage();

// How many times the last collection's mark stack overflowed (for tests).
uint32_t LastCollectionOverflows();

void InstallGarbageCollectorRoutines();
