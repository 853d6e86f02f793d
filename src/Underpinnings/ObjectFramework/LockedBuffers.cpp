/*
 * Gives out and takes back fixed blocks of the main RAM heap through one helper, which answers nil
 * when there is no heap. The NewLockedBuffer pair turns nil into a failure, while InternalMalloc
 * hands it back to its caller.
 */
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

Address TryNewBuffer(RAMHeap heap, uint32_t size, uint32_t flags) {
  return heap.IsNil() ? kNilAddress : heap.NewNonrelocatableBlock(size, flags, nilObject, ClassNumber(0));
}

Address NewBuffer(uint32_t size, uint32_t flags) {
  RAMHeap heap = MainRAMHeap();
  Address buffer = TryNewBuffer(heap, size, flags);
  if (buffer.IsNil()) FailCannotAllocateMemoryIn(heap);
  return buffer;
}

}  // namespace

Address NewLockedBuffer(uint32_t size) { return NewBuffer(size, BlockHeaderBits::hasReferencesMask); }

Address NewLockedBufferWithoutReferences(uint32_t size) { return NewBuffer(size, 0); }

void DestroyLockedBuffer(Address buffer) {
  if (!buffer.IsNil()) MainRAMHeap().DestroyNonrelocatableBlock(buffer);
}

Address InternalMalloc(uint32_t size) {
  // Size 0 is answered before the heap is asked, so a nil result does not by itself mean that
  // memory ran out.
  if (size == 0) return kNilAddress;
  return TryNewBuffer(MainRAMHeap(), size, BlockHeaderBits::hasReferencesMask);
}

void InternalFree(Address buffer) { DestroyLockedBuffer(buffer); }

uint32_t InternalBlockSize(Address buffer) {
  if (buffer.IsNil()) return 0;
  return NonrelocatableBlock::FromData(buffer).LogicalLength();
}
