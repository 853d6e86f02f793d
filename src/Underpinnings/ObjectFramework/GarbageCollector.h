// The garbage collector: a non-moving mark and sweep over the locators of
// every RAM heap. Marking sets bits 21-23 of each reached locator's
// flags-and-class word; the sweep frees what carries no mark.
//
// Marking runs twice. Phase A marks what the current state reaches from
// every root; phase B marks, from the persistent roots only, what the
// committed state reaches, following an object's committed old generation
// wherever it has an uncommitted new one. An object survives when either
// phase marked it; an uncommitted object that only the committed state
// still reaches gets its committed content back instead of being freed.
//
// Roots: the clusters of every heap and what their export and import
// tables name (deep-marked), the pristine shadows of persistent clusters,
// the nonrelocatable blocks that may hold references, the system globals
// (the static data area: their linker section, read word by word in host
// order), the global data of native package code, the ephemeral pools'
// overflow lists, and the stack of every actor. A reference kept anywhere
// else outside simulated memory (a host container, a test's local on the
// host stack before any actor runs) is invisible, and its object is freed:
// code that keeps references across a collection keeps them in a system
// global or in an object. The runtime's own host-held lists keep the
// collector off while they live (HostHeldList), and the simulator build
// reports a collection that runs while one is held.
//
// A shared object that only its cluster's sharing tables name is freed and
// its entries marked deleted, unless either table is uncommitted.
//
// Marking allocates nothing: the mark stack is 16 entries on the
// collector's own stack, or the main heap's emergency buffer when that is
// free and larger; a full stack sets the overflow mark on the object's
// locator, and the locator pages are scanned again for such marks.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "GarbageCollector.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The collector's class, whose reinitialisation at every boot brings the
// housekeeping timer, and its intrinsics.
inline constexpr ClassNumber kGarbageCollectorClass = GarbageCollector_;
inline constexpr IntrinsicNumber kPostponeHousekeepingIntrinsic = intrinsic_PostponeHousekeeping;
inline constexpr IntrinsicNumber kEachPotentialObjectInGlobalsIntrinsic = intrinsic_EachPotentialObjectInGlobals;
inline constexpr IntrinsicNumber kEachPotentialObjectInMemoryRangeIntrinsic = intrinsic_EachPotentialObjectInMemoryRange;
inline constexpr IntrinsicNumber kDeallocateGarbageIntrinsic = intrinsic_DeallocateGarbage;
inline constexpr IntrinsicNumber kListGarbageIntrinsic = intrinsic_ListGarbage;
inline constexpr IntrinsicNumber kLogGarbageIntrinsic = intrinsic_LogGarbage;
inline constexpr IntrinsicNumber kWhyNotGarbageIntrinsic = intrinsic_WhyNotGarbage;
inline constexpr IntrinsicNumber kHousekeepingIntervalIntrinsic = intrinsic_HousekeepingInterval;
inline constexpr IntrinsicNumber kSetHousekeepingIntervalIntrinsic = intrinsic_SetHousekeepingInterval;
inline constexpr IntrinsicNumber kHousekeepingThresholdIntrinsic = intrinsic_HousekeepingThreshold;
inline constexpr IntrinsicNumber kSetHousekeepingThresholdIntrinsic = intrinsic_SetHousekeepingThreshold;
inline constexpr OperationNumber kEachPotentialObjectInCodeGlobalsOperation{0x11d8};

enum GarbageCollectionPhase : uint8_t { phaseNone = 0, phaseA = 1, phaseB = 2 };
extern uint8_t currentPhase;

inline constexpr uint32_t gcMarkA = 0x800000;
inline constexpr uint32_t gcMarkB = 0x400000;
inline constexpr uint32_t gcMarkOverflow = 0x200000;
inline constexpr uint32_t gcAllMarksMask = 0xE00000;
inline constexpr uint32_t kLocalMarkStackEntries = 16;

// The housekeeping timer's settings: it fires every interval and collects
// once this many transient objects were deleted since the last collection.
extern uint32_t recentlyDeletedThreshold;
extern uint32_t garbageCollectionTimerInterval;
// The shortest period the timer is armed for, whatever the interval says:
// a timer due at once would fire again at every pass of the user actor's
// loop, which would then never wait and never let the host run.
inline constexpr uint32_t kLeastHousekeepingInterval = 1000;
// Now (milliseconds) when the last collection ended.
extern uint32_t lastGarbageCollectionTime;
// The housekeeping timer (a transient Timer), nil until a boot made it.
extern RAMReference garbageCollectionTimer;
// The postponement latched for the current timer period.
extern bool shouldPostponeCollection;

bool GarbageCollectionInProgress();

// A word that may be a reference and lies on a locator page that a
// cluster of a RAM heap owns.
bool IsPlausibleReference(uint32_t word);

using PotentialObjectScanFunction = uint32_t (*)(uint32_t word, void* parameters);
// Every word of [start, end) (word aligned, big-endian simulated memory)
// that has a reference's form; the first non-zero answer ends the scan.
uint32_t EachPotentialObjectInMemoryRange(Address start, Address end, PotentialObjectScanFunction function,
                                          void* parameters);
// The same over the system's static data area (the system globals).
uint32_t EachPotentialObjectInGlobals(PotentialObjectScanFunction function, void* parameters);

// One collection, unless the collector is disabled or the system is not
// fully up ("Why deallocating garbage before we are ready to do so").
void DeallocateGarbage();

// The diagnostic collections, which free nothing but the locators of
// unreferenced deleted objects: a new non-owning list of every object and
// indirect locator a collection would free now; the same written to the
// debug log; and nil when the object is garbage, else a new non-owning
// list of the objects that refer to it.
RAMReference ListGarbage();
void LogGarbage();
RAMReference WhyNotGarbage(RAMReference object);

// The timer's test: no postponement latched, enough deletions, the system
// fully up and the collector enabled.
bool ShouldGarbageCollectToReclaimLocators();
// What the timer does when it fires: latches and clears the postponement
// and collects when the test above allows it. Arms the timer again when
// there is one.
void GarbageCollectionTimerFired();
// Makes the housekeeping timer and arms it.
void StartGarbageCollectionTimer();
// ReinitializeClass (class operation 0x16), at every boot: the timer is
// made and armed by the next user-level run-soon pass.
void GarbageCollector_ReinitializeClass();

// How many times the last collection's mark stack overflowed (for tests).
uint32_t LastCollectionOverflows();
// The least free space of the main heap seen while the last collection
// marked (for tests: marking allocates nothing).
uint32_t LastCollectionLeastFreeWhileMarking();

void InstallGarbageCollectorRoutines();
