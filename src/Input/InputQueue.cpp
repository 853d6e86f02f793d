#include "Input/InputQueue.h"

#include <vector>

#include "Input/Input.h"
#include "Input/InputServer.h"
#include "Input/TouchInput.h"
#include "Input/SortedInputList.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/BlockCluster.h"  // kEachOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInputNotAppropriate;

using namespace list_support;

namespace {

Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

// Holds the queue's guard for the length of a scope, and gives it back when
// a failure unwinds through it.
class GuardScope {
 public:
  explicit GuardScope(RAMReference queue) : guard_(InputQueue_Guard(queue)) { Send(guard_, kAccessOperation); }
  ~GuardScope() noexcept(false) { Send(guard_, kReleaseOperation); }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  RAMReference guard_;
};

void Destroy(RAMReference object) {
  if (Object_HasObject(object.Value())) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Takes the element out of the list when it is there.
bool TakeOut(RAMReference list, RAMReference element) {
  uint32_t index = Send(list, kSearchOperation, Arguments(element.Value()));
  if (index != 0) Send(list, kRemoveAtOperation, Arguments(index));
  return index != 0;
}

bool IsTouchInputStartingIn(RAMReference input, const Box* box) {
  if (box == nullptr || !Object_HasObject(input.Value()) || !Object_Implements(input, kTouchInputClass)) return false;
  int32_t h = int32_t(Board::Load32(Field(input, TouchInputFields::startPointOffset)));
  int32_t v = int32_t(Board::Load32(Field(input, TouchInputFields::startPointOffset + 4)));
  return box->left <= h && h < box->right && box->top <= v && v < box->bottom;
}

uint32_t TouchInBoxOrNotAppropriate(RAMReference input, void* parameters) {
  return IsTouchInputStartingIn(input, static_cast<const Box*>(parameters)) ? input.Value()
                                                                            : iInputNotAppropriate.Value();
}

}  // namespace

RAMReference InputQueue_Inputs(RAMReference self) {
  return RAMReference(Board::Load32(Field(self, InputQueueFields::inputsOffset)));
}
RAMReference InputQueue_Guard(RAMReference self) {
  return RAMReference(Board::Load32(Field(self, InputQueueFields::guardOffset)));
}

void InputQueue_QueueInput(RAMReference self, RAMReference input) {
  {
    GuardScope guard(self);
    Send(InputQueue_Inputs(self), kAddToOperation, Arguments(input.Value()));
  }
  PowerStandIn::PostponeSleep();
  // Until the user actor exists there is nobody to wake.
  if (Object_HasObject(inputSemaphore.Value())) Send(inputSemaphore, kReleaseOperation);
  PostponeHousekeeping();
}

RAMReference InputQueue_DequeueInput(RAMReference self) {
  PollInputServers();
  GuardScope guard(self);
  RAMReference inputs = InputQueue_Inputs(self);
  while (CountOf(inputs) != 0) {
    RAMReference element = AtOf(inputs, 1);
    Send(inputs, kRemoveAtOperation, Arguments(1));
    if (IsInput(element)) return element;
  }
  return nilObject;
}

void InputQueue_ReleaseInput(RAMReference, RAMReference input) { Destroy(input); }

uint32_t InputQueue_EachPendingInput(RAMReference self, PendingInputFunction function, void* parameters) {
  PollInputServers();
  RAMReference pending = ObjectList_NewNonOwningList();
  {
    GuardScope guard(self);
    RAMReference inputs = InputQueue_Inputs(self);
    uint32_t count = CountOf(inputs);
    for (uint32_t i = 1; i <= count; ++i) {
      RAMReference element = AtOf(inputs, i);
      if (IsInput(element)) Send(pending, kAddLastOperation, Arguments(element.Value()));
    }
  }
  // The walk runs outside the guard: the function may look at the queue.
  uint32_t result = 0;
  try {
    result = Send(pending, kEachOperation, Arguments(function, parameters));
  } catch (...) {
    Destroy(pending);
    throw;
  }
  Destroy(pending);
  if (result != 0) {
    GuardScope guard(self);
    TakeOut(InputQueue_Inputs(self), RAMReference(result));
  }
  return result;
}

bool InputQueue_HasElements(RAMReference self) {
  PollInputServers();
  GuardScope guard(self);
  return CountOf(InputQueue_Inputs(self)) != 0;
}

void InputQueue_Clear(RAMReference self) {
  PollInputServers();
  std::vector<RAMReference> doomed;
  {
    GuardScope guard(self);
    RAMReference inputs = InputQueue_Inputs(self);
    for (uint32_t i = CountOf(inputs); i >= 1; --i) {
      RAMReference element = AtOf(inputs, i);
      if (Object_HasObject(element.Value()) && Object_Implements(element, kRecordedInputClass)) continue;
      Send(inputs, kRemoveAtOperation, Arguments(i));
      doomed.push_back(element);
    }
  }
  // Destroyed outside the guard: a Finalize may queue or look at inputs.
  for (RAMReference element : doomed) Destroy(element);
}

void InputQueue_Reinitialize(RAMReference self) {
  // Transient objects do not outlive a boot: the queue gets new ones. Its
  // superclasses have no Reinitialize of their own to pass on to.
  // The queue of the system image is a ROM object: its fields are written
  // through the accessors, which give it a RAM copy first.
  RAMReference inputs = NewSortedInputList();
  WriteReferenceField(self, InputQueueFields::inputsOffset, inputs);
  const int32_t count = 1;
  RAMReference guard = Object_NewTransient(kSemaphoreClass, reinterpret_cast<ArgumentWord>(&count));
  WriteReferenceField(self, InputQueueFields::guardOffset, guard);
}

// Both intrinsics walk through the receiver's EachPendingInput, so that
// whatever stands in for the queue sees the walk.
RAMReference InputQueue_NextTouchInputIfInBox(RAMReference self, const Box* box) {
  // Looks at the first pending input only: the function never answers 0.
  return RAMReference(Send(self, kEachPendingInputOperation,
                           Arguments(&TouchInBoxOrNotAppropriate, const_cast<Box*>(box))));
}

namespace {
struct TouchSearch {
  const Box* box;
  bool found;
};
uint32_t NoteTouchInBox(RAMReference input, void* parameters) {
  auto* search = static_cast<TouchSearch*>(parameters);
  if (IsTouchInputStartingIn(input, search->box)) search->found = true;
  return 0;
}
}  // namespace

void InputQueue_ClearIfAnyTouchInputsInBox(RAMReference self, const Box* box) {
  TouchSearch search{box, false};
  Send(self, kEachPendingInputOperation, Arguments(&NoteTouchInBox, &search));
  if (search.found) Send(self, kInputQueueClearOperation);
}

RAMReference NewInputQueue() {
  RAMReference queue = Object_NewTransient(kInputQueueClass, 0);
  Send(queue, kInputQueueReinitializeOperation);
  return queue;
}
