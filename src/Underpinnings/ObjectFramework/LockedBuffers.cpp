#include "Underpinnings/ObjectFramework/LockedBuffers.h"

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

Address NewBuffer(uint32_t size, uint32_t flags) {
  RAMHeap heap = MainRAMHeap();
  Address buffer = heap.IsNil() ? kNilAddress : heap.NewNonrelocatableBlock(size, flags, nilObject, ClassNumber(0));
  if (buffer.IsNil()) FailCannotAllocateMemoryIn(heap);
  return buffer;
}

}  // namespace

Address NewLockedBuffer(uint32_t size) { return NewBuffer(size, BlockHeaderBits::hasReferencesMask); }

Address NewLockedBufferWithoutReferences(uint32_t size) { return NewBuffer(size, 0); }

void DestroyLockedBuffer(Address buffer) {
  if (!buffer.IsNil()) MainRAMHeap().DestroyNonrelocatableBlock(buffer);
}
