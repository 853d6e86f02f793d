// The arena from which the simulator carves its actors' stacks.
//
// Actors run on the host's main thread, each on its own host stack; those
// stacks live in the actor-stack window of the simulated address space
// (AddressSpaceLayout.h), so that a stack address fits a 32-bit field and
// the collector can reach every stack through the memory API.
//
// The arena is a first-fit allocator over one block. Every block, free or
// handed out, starts with a header of two words, {next, size}, stored
// big-endian like any record of the system:
//   next  the next block of the free chain, or the next used segment; nil at the end
//   size  bytes of the block after its header
// The free chain starts at the base block (what is left of the whole arena)
// and continues with freed segments in the order they were freed; freed
// segments are never merged. The used list keeps the segments handed out,
// oldest first.
//
// Host layout. A segment is carved from the high end of the first block
// that can hold it, and takes, from low to high addresses:
//   one page whose last 8 bytes are the segment's header
//   one guard page, left unmapped, so that a stack running off its end
//   faults before it reaches anything else: the header lies below the guard
//   the stack bytes, starting on a page: the request scaled by
//   kActorStackScale (ActorStackScale.h) and rounded up to whole pages.
// A used segment's size counts its guard page and its stack bytes; a freed
// segment's guard is mapped again and is the first page of the free block,
// which a later request for a stack of the same size takes whole, header
// and all (it is one page short of what carving needs).
// So sizes in headers are host bytes, whole pages; a segment costs its stack
// bytes plus two pages. The base block's header, too, ends its first page.
// Requests are in the system's (logical) bytes.
//
// Failed checks ("Ran out of stack space for actors", "Free unknown stack
// segment") go to the reporter that the layers above install; without one
// they are written to standard error.
//
// Only the thread on which actors run calls these; they take no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"

// The host page, the unit of guards and of segment sizes.
inline constexpr uint32_t kActorStackPage = 4096;
inline constexpr uint32_t kStackSegmentHeaderSize = 8;
// What a segment costs beyond its stack bytes: its header and guard pages.
inline constexpr uint32_t kStackSegmentOverhead = 2 * kActorStackPage;
// The value every word of a new stack starts with.
inline constexpr uint32_t kFreshStackWord = 0xDEADBEEF;

// The whole arena becomes one free block; the used list is emptied. `base`
// and `size` are a page multiple within the actor-stack window (otherwise a
// failed check, and the arena stays empty); every page is mapped again.
void InitStackArena(Address base, uint32_t size);
// InitStackArena with the base and size it was last given: power-on
// empties the arena, as booting makes every actor anew.
void ResetStackArena();

// A stack of at least `size` logical bytes: the address of its first stack
// byte (just above its guard page), or nil after the failed check "Ran out of
// stack space for actors". Every word of its stack bytes holds
// kFreshStackWord, as a host word.
Address NewActorStackSegment(uint32_t size);
// Gives a segment back; an address that no used segment starts at is
// reported ("Free unknown stack segment") and changes nothing.
void FreeActorStackSegment(Address segment);

// Host bytes of the stack bytes of the used segment that starts at
// `segment` (its stack ends at segment + that); 0 when there is none.
uint32_t ActorStackSegmentSize(Address segment);

// The stack bytes of the used segment that holds the address (its first
// byte to one past its last); an empty range when none does.
struct ActorStackRange {
  Address bottom;
  Address top;
  bool Contains(Address a) const { return a >= bottom && a < top; }
  bool IsEmpty() const { return bottom == top; }
};
ActorStackRange ActorStackSegmentHolding(Address address);

// A block as its header describes it.
struct StackArenaBlock {
  Address header;
  uint32_t size;
  friend bool operator==(const StackArenaBlock&, const StackArenaBlock&) = default;
};
// The first stack byte of a used segment: past its header and guard page.
inline Address StackOfSegment(const StackArenaBlock& used) {
  return used.header + kStackSegmentHeaderSize + kActorStackPage;
}
// The free chain from the base block, and the used list from its oldest segment.
std::vector<StackArenaBlock> StackArenaFreeChain();
std::vector<StackArenaBlock> StackArenaUsedSegments();

// Where the arena's failed checks go: the layer that owns the debug log
// installs it at boot. Nil restores the default (standard error).
using StackArenaReporter = void (*)(const char* text);
void SetStackArenaReporter(StackArenaReporter reporter);
