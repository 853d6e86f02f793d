// The dispatch epoch: a count that every event which can change what a
// dispatch finds advances (a cache flush, a change of the class list or of
// the direct dispatch list, a method patch, a package's code activated or
// deactivated, a routine entered in the native code table, a restart).
//
// Call-site caches (ObjectCallSite.h) keep the epoch they were filled in and
// are believed only while it is current; so every writer of the tables
// that dispatch reads advances it. It is a plain host variable, not a system
// global: a restart must not take it back to a value that sites filled
// before the restart still hold, so the bring-up advances it instead.
//
// The count is kept shifted left by kDispatchEpochShift, so that a site can
// compare a receiver's class number (21 bits) and the epoch in one step; an
// empty site holds 0, which no epoch matches. At 42 bits it never wraps.
#pragma once

#include <cstdint>

#include "Platform/Board/PinnedHostGlobals.h"

inline constexpr unsigned kDispatchEpochShift = 22;
inline constexpr uint64_t kDispatchEpochStep = uint64_t(1) << kDispatchEpochShift;

// The epoch lives in the host line of the pinned globals, beside the
// dispatcher record, which a restart does not clear. The line reads 0 until
// the dispatcher sets the first epoch at load.
//
// It is named through a function, not a reference bound to its address: an
// unoptimised build sets such a reference at static initialisation, after
// load-time constructors that already store through it; the function is a
// constant address in every build.
#if TAVEL_SPACE_IN_ONE_RESERVATION
inline constexpr int32_t kDispatchEpochPin = Board::kPinnedHostGlobals;
[[gnu::always_inline]] inline uint64_t& DispatchEpoch() {
  return *reinterpret_cast<uint64_t*>(Board::PinnedGlobalAddress(kDispatchEpochPin));
}
#else
extern uint64_t gDispatchEpoch;
[[gnu::always_inline]] inline uint64_t& DispatchEpoch() { return gDispatchEpoch; }
#endif

inline void AdvanceDispatchEpoch() { DispatchEpoch() += kDispatchEpochStep; }
