#include "Underpinnings/ObjectFramework/NativeNew.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {
const MainHeapBlocks* gMainHeapBlocks = nullptr;
}

TAVEL_SYSTEM_GLOBAL constinit Native::NewHandler current_new_handler = nullptr;

void SetMainHeapBlocks(const MainHeapBlocks* blocks) { gMainHeapBlocks = blocks; }

Native::NewHandler Native::set_new_handler(NewHandler handler) {
  NewHandler previous = current_new_handler;
  current_new_handler = handler;
  return previous;
}

Address Native::New(uint32_t size) {
  for (;;) {
    if (gMainHeapBlocks != nullptr) {
      Address block = gMainHeapBlocks->allocate(size, kNativeBlockFlags);
      if (!block.IsNil()) return block;
    }
    if (current_new_handler == nullptr) return kNilAddress;
    current_new_handler();
  }
}

void Native::Delete(Address block) {
  if (block.IsNil() || gMainHeapBlocks == nullptr) return;
  gMainHeapBlocks->release(block);
}

void OutOfMainHeapMemory() {
  RAMReference container = gMainHeapBlocks != nullptr ? gMainHeapBlocks->container() : nilObject;
  ObjectMethod(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(container.Value()));
  Fail(iCannotAllocateMemory);
}

void InitializeNewHandler() { Native::set_new_handler(&OutOfMainHeapMemory); }
