// Checks of single free blocks shared by the consistency checks of the
// lookup table and its tree (simulator build). They read a block only where
// memory exists, so a damaged link is reported, never followed into a fault.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/FreeBlockTree.h"

// The longest free block a sane heap of at most this size holds; a larger
// heap's check allows what its blocks area can hold.
inline constexpr uint32_t kFreeBlockLengthLimit = 0x200000;

// The argument type of the "%.8lx" and "%ld" conversions.
inline unsigned long Long(uint32_t value) { return value; }

// Non-nil, 8-aligned, and its first `bytes` bytes lie in committed memory.
bool FreeBlockIsReadable(BlockHeader block, uint32_t bytes);

// A free block's length (kind 000, above 0, below params->lengthLimit, a multiple of
// 8) and its tail back pointer; each finding is reported and counted.
// Answers whether the block is sound.
bool CheckFreeBlock(FreeBlock block, uint32_t nodeBytes, FreeBlockCheckParams* params);
