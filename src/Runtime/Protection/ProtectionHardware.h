// How the protection table reaches the break module: each region becomes a
// triple descriptor, and an attempt programs the triples the monitor lets
// the system have (owner 2), leaving out optional regions until the rest
// fit. The device build runs these; the simulator build programs nothing,
// but the code is the same in both, so that both can test it.
#pragma once

#include <cstdint>

#include "Runtime/Protection/ProtectionRegions.h"

// What one triple is programmed with.
struct BreakDescriptor {
  uint32_t address = 0;
  uint32_t enable = 0;
  uint32_t mask = 0;
};

inline constexpr uint32_t kBreakTripleOn = 0x40;
inline constexpr uint32_t kBreakMatchesReads = 0x80;
inline constexpr uint32_t kBreakMatchesWrites = 0x100;
inline constexpr uint32_t kBreakMatchesFetches = 0x200;
inline constexpr uint32_t kBreakRangeCondition = 0x20;

BreakDescriptor BreakDescriptorFor(const ProtectionRegion& region);

// The triples write protection may program: the free ones and those it
// holds already (they are released before it programs).
uint32_t ProtectionTriplesAvailable();

// Attempt `attempt`: the table's regions without its first `attempt`
// optional ones. Fails, touching nothing, unless at least one triple would
// stay unused; otherwise releases the system's triples and programs one per
// descriptor, the last descriptor into the first triple taken.
bool EnableHardwareAttempt(uint32_t attempt);

// Switches off and frees every triple of the system.
void ReleaseProtectionTriples();
