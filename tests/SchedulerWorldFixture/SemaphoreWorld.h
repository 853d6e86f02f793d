// The scheduler world (SchedulerWorld.h) seen through the real semaphore
// class, for the tests of semaphores, the pending stack and the work run
// soon.
#pragma once

#include <string>
#include <vector>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace semaphore_world {

using scheduler_world::kBodyActorClass;
using scheduler_world::kBodyMainCode;
using scheduler_world::kNoBusyCursorCode;
using scheduler_world::Ref;

using Log = std::vector<std::string>;

// Adds no setup of its own: the base constructor's default argument builds the world with the real
// scheduler. The static helpers take the semaphore as a reference and keep nothing between calls.
class SemaphoreWorld : public scheduler_world::SchedulerWorld {
 public:
  // The waiting actors of a semaphore, first to last.
  static std::vector<RAMReference> Waiters(RAMReference semaphore) {
    std::vector<RAMReference> waiters;
    // List positions count from 1, and the count is read again on each pass. An empty list gives
    // an empty vector.
    for (uint32_t i = 1; i <= list_support::CountOf(semaphore); ++i)
      waiters.push_back(list_support::AtOf(semaphore, i));
    return waiters;
  }
  static int32_t Count(RAMReference semaphore) {
    // The answer comes back as a machine word. Narrowing it to 32 bits before the signed cast
    // keeps the sign, so 0xFFFFFFFF reads as -1.
    return int32_t(uint32_t(ObjectMethod(semaphore.Value(), kReleaseCountOperation)));
  }
  static void Access(RAMReference semaphore) { ObjectMethod(semaphore.Value(), kAccessOperation); }
  // Ref cuts the answer word down to the 32 bits of a reference.
  static RAMReference Release(RAMReference semaphore) { return Ref(ObjectMethod(semaphore.Value(), kReleaseOperation)); }

  // Starts empty with each world; no helper here writes to it, so filling it is left to the test.
  Log log;
};

}  // namespace semaphore_world
