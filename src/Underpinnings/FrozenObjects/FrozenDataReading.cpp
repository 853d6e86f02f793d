/*
 * Moves a payload from the stream into a heap block through a small stack buffer, and picks a
 * starting length for such a block from what the stream has pending. Each piece is read before the
 * block grows for it, so a stream that ends short fails before that growth.
 */
#include "Underpinnings/FrozenObjects/FrozenDataReading.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {
constexpr uint32_t kChunkSize = 256;
}

void ReadFrozenBytesGrowing(FrozenInput& input, RAMHeap heap, RAMReference object, uint32_t offset, uint32_t length) {
  uint8_t chunk[kChunkSize];
  uint32_t end = offset + length;
  for (uint32_t done = offset; done < end;) {
    uint32_t piece = end - done < kChunkSize ? end - done : kChunkSize;
    input.ReadBytes(chunk, piece);
    // Grow only for data that has arrived; the heap may move the block, so
    // its address is taken afresh after the growth.
    if (done + piece > Object_ObjectSize(object)) {
      uint32_t next = done + piece + input.CountReadPending();
      // The second test catches a sum that wrapped past 32 bits.
      if (next > end || next < done) next = end;
      if (!heap.SetRelocatableBlockLength(object, next)) FailCannotAllocateMemoryIn(heap);
    }
    Address data = Locator::Of(object).BlockPointer();
    for (uint32_t i = 0; i < piece; ++i) Board::Store8(data + done + i, chunk[i]);
    done += piece;
  }
}

uint32_t FrozenFirstBlockLength(FrozenInput& input, uint32_t least, uint32_t length) {
  uint32_t pending = input.CountReadPending();
  // With least 16 and length 1000, 300 pending bytes give 300, and 10 give 16.
  if (length <= pending) return length;
  return pending > least ? pending : least;
}
