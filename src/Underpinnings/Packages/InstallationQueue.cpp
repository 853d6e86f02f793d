#include "Underpinnings/Packages/InstallationQueue.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {
TAVEL_SYSTEM_GLOBAL constinit InstallationQueueRecord gQueue;
}  // namespace

void InstallationQueue_BeginQueuedInstalls(RAMReference) {
  gQueue.queuedInstalls = true;
  ++gQueue.begins;
}

void InstallationQueue_EndQueuedInstalls(RAMReference) {
  gQueue.queuedInstalls = false;
  ++gQueue.ends;
}

InstallationQueueRecord InstallationQueueCalls() { return gQueue; }
void ResetInstallationQueueRecord() { gQueue = {}; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {BootCode(kInstallationQueueBeginQueuedInstallsSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       InstallationQueue_BeginQueuedInstalls(Ref(self));
       return 0;
     }},
    {BootCode(kInstallationQueueEndQueuedInstallsSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       InstallationQueue_EndQueuedInstalls(Ref(self));
       return 0;
     }},
};

}  // namespace

void InstallInstallationQueueRoutines() { RegisterSystemRoutines(kRoutines); }
