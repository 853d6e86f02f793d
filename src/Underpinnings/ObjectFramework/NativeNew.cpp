/*
 * Allocates and frees nonrelocatable blocks in the main RAM heap, counting both, and lets an
 * installable handler act between attempts when an allocation fails.
 */
#include "Underpinnings/ObjectFramework/NativeNew.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {
uint64_t gBlocksAllocated = 0;
uint64_t gBlocksReleased = 0;
}  // namespace

// While this is null, a failed allocation answers nil instead of retrying.
TAVEL_SYSTEM_GLOBAL constinit Native::NewHandler current_new_handler = nullptr;

Native::NewHandler Native::set_new_handler(NewHandler handler) {
  NewHandler previous = current_new_handler;
  current_new_handler = handler;
  return previous;
}

Address Native::NewBlock(uint32_t size, uint32_t flags) {
  for (;;) {
    if (RAMHeap heap = MainRAMHeap(); !heap.IsNil()) {
      Address block = heap.NewNonrelocatableBlock(size, flags, nilObject, ClassNumber());
      if (!block.IsNil()) {
        ++gBlocksAllocated;
        return block;
      }
    }
    // Heap and handler are read again on each pass, so a handler that returns must have freed
    // memory or replaced itself, or the loop can repeat without end.
    if (current_new_handler == nullptr) return kNilAddress;
    current_new_handler();
  }
}

Address Native::New(uint32_t size) { return NewBlock(size, kNativeBlockFlags); }

void Native::Delete(Address block) {
  RAMHeap heap = MainRAMHeap();
  // Ignored calls leave the release count alone, so it counts just the blocks handed to the heap.
  if (block.IsNil() || heap.IsNil()) return;
  heap.DestroyNonrelocatableBlock(block);
  ++gBlocksReleased;
}

uint64_t Native::BlocksAllocated() { return gBlocksAllocated; }
uint64_t Native::BlocksReleased() { return gBlocksReleased; }

void OutOfMainHeapMemory() {
  FailCannotAllocateMemoryIn(MainRAMHeap());
}

void InitializeNewHandler() { Native::set_new_handler(&OutOfMainHeapMemory); }
