#include "Underpinnings/ObjectFramework/RuntimeFailure.h"


#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

void FailClassNotInstalled() { Fail(iClassNotInstalled); }
void FailCannotAllocateMemory() { Fail(iCannotAllocateMemory); }
void FailCannotAllocateMemoryIn(RAMHeap heap) {
  RAMReference container = heap.IsNil() ? nilObject : heap.HeapContainer();
  ObjectMethod(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(container.Value()));
  Fail(iCannotAllocateMemory);
}
void FailCannotFindMixin() { Fail(iCannotFindMixin); }
void FailBadObjectFormat() { Fail(iBadObjectFormat); }
