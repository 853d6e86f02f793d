// Reading a sender's byte payload into a block that grows as the bytes
// arrive: the block is never made longer than the bytes the stream has
// already delivered or says it still holds, so a lying length costs no more
// than what was sent.
#pragma once

#include <cstdint>

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

// Reads `length` bytes into the object's block from `offset` on, growing the
// block (up to offset + length) whenever a piece would pass its end. Fails
// with iCannotAllocateMemory naming the heap when it cannot grow, and with
// the stream's error when the stream ends short.
void ReadFrozenBytesGrowing(FrozenInput& input, RAMHeap heap, RAMReference object, uint32_t offset, uint32_t length);

// The length to make such a block at first: the whole of it when the stream
// holds that much, else what it holds (never less than `least`).
uint32_t FrozenFirstBlockLength(FrozenInput& input, uint32_t least, uint32_t length);
