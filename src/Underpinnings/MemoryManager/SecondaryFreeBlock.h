// A free block of 272 bytes or more: a node of the free-block tree, ordered
// by its header word (length / 8, kind 000):
//   +0 header word  +4 parent  +8 child[leftSide]  +12 child[rightSide]
//   +16 flags (bit 31 red, bit 30 side, the other bits 0)
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"

// Room for the node's words and the tail back pointer.
inline constexpr uint32_t kMinSecondaryFreeBlockSize = 24;

class SecondaryFreeBlock : public FreeBlock, public HeapTreeNode<SecondaryFreeBlock, 4> {
 public:
  static constexpr uint32_t size = 20;

  using FreeBlock::FreeBlock;

  uint32_t Flags() const { return HeapTreeNode::Flags(); }
  void SetFlags(uint32_t flags) const { HeapTreeNode::SetFlags(flags); }
};

static_assert(SecondaryFreeBlock::flagsOffset + 4 == SecondaryFreeBlock::size);
static_assert(SecondaryFreeBlock::size + 4 <= kMinSecondaryFreeBlockSize);
