// Objects that move their own blocks: the memory manager and the shadowing
// of persistent objects send MoveMemoryBlock to an object whose header has
// Tracked set instead of copying it, so that the object can keep pointers
// into itself current (the class list) or cooperate with interrupt-level
// access (CanAccessWhileMoving). MoveMemoryBlock only copies: the caller
// points the locator at the new place.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/References.h"

// Init and Copying mark the block Tracked, then run the inherited operation.
void TracksMemoryManagerMoves_MarkTracked(RAMReference object);
// The plain move: overlapping ranges through the overlapped-move record of
// the heap that holds the source, others by doublewords. n = 0 copies
// nothing.
void TracksMemoryManagerMoves_MoveMemoryBlock(RAMReference object, Address source, Address destination, uint32_t n);
// Whether [source, source + n) and [destination, destination + n) overlap.
bool MoveRangesOverlap(Address source, Address destination, uint32_t n);

void InstallTracksMemoryManagerMovesRoutines();
