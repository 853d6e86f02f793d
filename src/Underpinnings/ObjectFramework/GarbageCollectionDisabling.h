// The collector's disable counter: code that must not see objects
// disappear brackets itself with DisableGarbageCollection and
// EnableGarbageCollection; the brackets nest, and the collector runs only
// while the depth is 0.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#define TAVEL_GENERATED_HEADER "GarbageCollector.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr IntrinsicNumber kDisableGarbageCollectionIntrinsic = intrinsic_DisableGarbageCollection;
inline constexpr IntrinsicNumber kEnableGarbageCollectionIntrinsic = intrinsic_EnableGarbageCollection;

extern uint32_t garbageCollectorDisableDepth;

void DisableGarbageCollection();
// An enable without a disable is reported (simulator build) and leaves the
// depth at 0.
void EnableGarbageCollection();
bool GarbageCollectionDisabled();

// Disables the collector for the length of a scope.
class GarbageCollectionDisabler {
 public:
  GarbageCollectionDisabler() { DisableGarbageCollection(); }
  ~GarbageCollectionDisabler() { EnableGarbageCollection(); }
  GarbageCollectionDisabler(const GarbageCollectionDisabler&) = delete;
  GarbageCollectionDisabler& operator=(const GarbageCollectionDisabler&) = delete;
};

// A list that the runtime references from host memory alone (the copy
// engine's run, the walks of the CRC and the deep size) is invisible to the
// collector, which would free it. Its holder keeps the collector off and is
// counted for the length of the hold; the simulator build's collector
// checks at each collection that nothing is held.
extern uint32_t hostHeldLists;
class HostHeldList {
 public:
  HostHeldList() { ++hostHeldLists; }
  ~HostHeldList() { --hostHeldLists; }
  HostHeldList(const HostHeldList&) = delete;
  HostHeldList& operator=(const HostHeldList&) = delete;

 private:
  GarbageCollectionDisabler heldOff_;
};

// Asks the collector to skip its next timer period: set by
// PostponeHousekeeping, latched and cleared by the collector's timer.
extern bool gcPostponementRequested;
void PostponeHousekeeping();
