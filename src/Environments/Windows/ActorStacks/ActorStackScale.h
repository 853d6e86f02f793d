// How much host stack stands behind one byte of an actor's stack.
//
// The system sizes its actors' stacks for the device (4,096 bytes by
// default, 16,384 for the user actor, 327,680 for all of them together);
// host frames are several times larger than the device's, and far larger
// again under AddressSanitizer with its red zones. So every actor stack is
// given `kActorStackScale` host bytes for each byte the system asks for,
// and this is the only place that says how many. Sizes the system can see
// (an actor's stack size, the free stack it is told about) stay the sizes
// it asked for: convert with the two functions below, nowhere else.
#pragma once

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVEL_ACTOR_STACKS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TAVEL_ACTOR_STACKS_UNDER_ASAN)
#define TAVEL_ACTOR_STACKS_UNDER_ASAN 1
#endif
#if !defined(TAVEL_ACTOR_STACKS_UNDER_ASAN)
#define TAVEL_ACTOR_STACKS_UNDER_ASAN 0
#endif

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
inline constexpr uint32_t kActorStackScale = 32;
#else
inline constexpr uint32_t kActorStackScale = 8;
#endif

// The device's whole arena of actor stacks, as the system sizes it.
inline constexpr uint32_t kActorStackArenaLogicalSize = 327680;

// Host bytes for `logical` bytes of actor stack, and back (rounded down).
constexpr uint64_t PhysicalStackBytes(uint64_t logical) { return logical * kActorStackScale; }
constexpr uint32_t LogicalStackBytes(uint64_t physical) { return uint32_t(physical / kActorStackScale); }

// What the host gives the arena: the device's total, scaled.
inline constexpr uint32_t kActorStackArenaSize = uint32_t(PhysicalStackBytes(kActorStackArenaLogicalSize));

static_assert((kActorStackScale & (kActorStackScale - 1)) == 0, "the scale divides a page evenly");
