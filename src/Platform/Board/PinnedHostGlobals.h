// Two lines of host globals at a fixed place just below the simulated space,
// for the dispatcher's record and epoch, which every send touches beside
// simulated memory. Their address is a constant the code names directly;
// measured, the object entry reads the record faster here than from the
// data section, and the place keeps a one-byte displacement from the
// space's base open to a path that holds the base in a register.
//
// Offsets are from the space's base, -128 to -1: -128 is the lowest that
// is still a one-byte displacement. The first line holds system globals:
// they read 0 at load and again after every restart, as TAVEL_SYSTEM_GLOBAL
// ones read their load-time values. The second line is host state that a
// restart keeps. Each half is a 64-byte line of its own, so that a store to
// one (the dispatcher record's selector) and a load from the other right
// after it (the dispatch epoch) never meet in one line. Who lives where is
// decided by the globals' owners, each at an offset named beside its
// declaration.
//
// Only where the space is one reservation is its base a constant the line
// can sit beside; a 32-bit host keeps such globals as ordinary variables.
//
// The line's page is the one below the space, so a read or store at a
// negative offset from an address under 4 KiB (nil minus 4, say) reaches it
// instead of faulting: the memory API adds an offset on the host side, in
// 64 bits. No caller forms such an access. A record never wraps around the
// end of the space, and the only negative offset taken is from a usable
// reference to its flags word, after the usable-reference test, which every
// reference below 4 fails (ReferencesTest checks it).
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpace.h"

#if TAVEL_SPACE_IN_ONE_RESERVATION
namespace Board {

inline constexpr int32_t kPinnedSystemGlobals = -128;
inline constexpr int32_t kPinnedHostGlobals = -64;
inline constexpr int32_t kPinnedGlobalsEnd = 0;
inline constexpr int32_t kPinnedLineSize = 64;
static_assert(kPinnedSystemGlobals >= -128, "a one-byte displacement from the base");
static_assert(kPinnedSystemGlobals % kPinnedLineSize == 0 && kPinnedHostGlobals % kPinnedLineSize == 0,
              "each half starts a line");

// Whether two pinned globals share a 64-byte line of the host's cache.
inline constexpr bool SharePinnedLine(int32_t a, int32_t b) {
  return (a - kPinnedSystemGlobals) / kPinnedLineSize == (b - kPinnedSystemGlobals) / kPinnedLineSize;
}

// The host address of the pinned global at an offset from the space's base.
inline constexpr uintptr_t PinnedGlobalAddress(int32_t offset) {
  return kMemoryBaseAddress + uintptr_t(intptr_t(offset));
}

// Maps the line's page, run by the space's reservation at load.
void ReservePinnedGlobals();
// The system half reads 0 again (RebuildSystemGlobals).
void ClearPinnedSystemGlobals();

}  // namespace Board
#endif
