/*
 * Turns each failure into a Fail with a fixed exception object, so none of these functions
 * returns.
 */
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

void FailClassNotInstalled() { Fail(iClassNotInstalled); }
void FailCannotAllocateMemory() { Fail(iCannotAllocateMemory); }
void FailCannotAllocateMemoryIn(RAMHeap heap) {
  // A nil heap has no container to ask for.
  RAMReference container = heap.IsNil() ? nilObject : heap.HeapContainer();
  // Recorded before failing, since nothing after Fail would run.
  TAVEL_OBJECT_METHOD(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(container.Value()));
  Fail(iCannotAllocateMemory);
}
void FailCannotFindMixin() { Fail(iCannotFindMixin); }
void FailBadObjectFormat() { Fail(iBadObjectFormat); }
