// What actors ask of the scheduler, by operation number through the
// dispatcher, so that the scheduler class answers once it exists. While
// there is no scheduler object (iScheduler nil: tests, early boot) nothing
// is sent and the answer is 0.
#pragma once

#include "Underpinnings/Kernel/HasIndexing.h"  // kSearchOperation
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"  // kAddToOperation
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "Scheduler.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSchedulerClass = Scheduler_;

// Operations of Scheduler (5) and of its list superclasses.
inline constexpr OperationNumber kSchedulerSwitchToOperation{0xd};
inline constexpr OperationNumber kSchedulerRemoveOperation{0x14};
inline constexpr OperationNumber kMakeReadyOperation{0x125};
inline constexpr OperationNumber kSwitchingDisabledOperation{0x8e9};
inline constexpr OperationNumber kRegisterActorOperation{0x8f1};
inline constexpr OperationNumber kRemoveReadyOperation{0x922};
inline constexpr IntrinsicNumber kDispatchPendingSemaphoresIntrinsic{0x48};
inline constexpr IntrinsicNumber kPermitInputIntrinsic{0x3a5};

template <class... Values>
ArgumentWord SendToScheduler(OperationNumber operation, Values... values) {
  if (iScheduler.IsNil()) return 0;
  return ObjectMethod(iScheduler.Value(), operation, Arguments(values...));
}

// RunNext: the scheduler's SwitchTo(nil).
inline void RunNext() { SendToScheduler(kSchedulerSwitchToOperation, 0); }
