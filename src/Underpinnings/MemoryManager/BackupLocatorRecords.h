// The records a heap backup writes for locators and their blocks.
//
// A locator record is its kind (3 bits) and then, by kind: unattached: the
// unattached kind (2 bits) and, for a free locator, its data word (ULong),
// else its generation (2 bits); indirect: generation (2 bits), data word;
// RAM object: write hitch (1 bit), generation (2 bits), class number
// (N bits), block record; ROM object: generation, class number, data word.
// A pristine locator adds its collector marks (3 bits) and archive bit. An
// uncommitted object (of any kind but unattached) and a backup block are
// written as a deleted locator of generation 1: 7 bits.
//
// A block record: large (1 bit), physical length / 8 (29 bits large, 8
// small), seven header flags (has references, bit 25, named, tracked,
// extra is list, modifying, prohibit writes), sharing state (2), purge
// level (2), length correction (4), then the logical bytes as a data block.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Locator.h"

inline constexpr uint32_t kBackupBlockClass = 1128;

void WriteDeletedLocatorToBackupStream(CompressedBackupBlockBitStream& stream);
// classBits: N, the significant bits of the largest class number in use.
void WriteLocatorAndBlockToBitStream(CompressedBackupBlockBitStream& stream, Locator locator, uint32_t classBits);
// Rebuilds the locator (and its block, allocated in the heap); false when
// the block cannot be had or the record names a kind no heap holds.
bool ReadLocatorAndBlockFromBitStream(CompressedBackupBlockBitStream& stream, Locator locator, uint32_t classBits,
                                      RAMHeap heap);
