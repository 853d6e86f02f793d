/*
 * Keeps a list of items and asks each to install itself, with numInstalled marking the border
 * between those already asked and those waiting. An arriving item is appended and the waiting ones
 * are installed at once, unless a batch is open; closing the batch installs them instead.
 * Validation moves the border when elements before it disappear. A global record mirrors the batch
 * flag and counts the brackets.
 */
#include "Underpinnings/Packages/InstallationQueue.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DenseListValidity.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

namespace {

using F = InstallationQueueFields;

// One record serves all queues, so its flag shows the latest change made to any of them. Whether
// installs wait is decided from the queue's own field.
TAVEL_SYSTEM_GLOBAL constinit InstallationQueueRecord gQueue;

void SetNumInstalled(RAMReference queue, uint32_t n) { WriteWordField(queue, F::numInstalledOffset, n); }

void SetQueuedInstalls(RAMReference queue, bool on) {
  // Only the batch bit changes; the other flag bits are written back as they were.
  uint32_t flags = ReadWordField(queue, F::flagsOffset) & ~F::kQueuedInstalls;
  WriteWordField(queue, F::flagsOffset, flags | (on ? F::kQueuedInstalls : 0));
  gQueue.queuedInstalls = on;
}

}  // namespace

uint32_t InstallationQueue_NumInstalled(RAMReference queue) { return ReadWordField(queue, F::numInstalledOffset); }

bool InstallationQueue_QueuedInstalls(RAMReference queue) {
  return (ReadWordField(queue, F::flagsOffset) & F::kQueuedInstalls) != 0;
}

void InstallationQueue_InstallInto(RAMReference queue, RAMReference item) {
  ObjectMethod(queue.Value(), kAddToOperation, Arguments(item.Value()));
  if (!InstallationQueue_QueuedInstalls(queue)) InstallationQueue_PerformPendingInstalls(queue);
}

void InstallationQueue_PerformPendingInstalls(RAMReference queue) {
  // The border and the count are read anew on each pass because an install may add items. If item
  // 2 of 3 adds a fourth, the nested call installs 3 and 4, and the outer loop then computes 5 and
  // stops.
  for (uint32_t i = InstallationQueue_NumInstalled(queue) + 1; i <= list_calls::Count(queue);
       i = InstallationQueue_NumInstalled(queue) + 1) {
    // When an install fails, its item stays counted and the items after it wait for the next call.
    SetNumInstalled(queue, i);
    ObjectMethod(list_calls::At(queue, i).Value(), kInstallSelfOperation);
  }
}

void InstallationQueue_MakeValid(RAMReference queue) {
  const uint32_t installed = InstallationQueue_NumInstalled(queue);
  uint32_t droppedInstalled = 0;
  // The elements to be dropped must be counted before the inherited validation removes them. With
  // 3 of 5 installed and elements 2 and 4 dropped, only element 2 counts, so numInstalled becomes
  // 2.
  for (uint32_t i = 1; i <= installed && i <= list_calls::Count(queue); ++i)
    droppedInstalled += DenseListDropsWord(list_calls::At(queue, i).Value());
  InheritedObjectMethod(kInstallationQueueClassNumber, queue.Value(), kMakeValidOperation);
  SetNumInstalled(queue, installed - droppedInstalled);
}

void InstallationQueue_BeginQueuedInstalls(RAMReference queue) {
  // The flag is a single bit, not a depth: after two begins, one end already lets installs
  // proceed.
  SetQueuedInstalls(queue, true);
  ++gQueue.begins;
}

void InstallationQueue_EndQueuedInstalls(RAMReference queue) {
  // The flag is cleared before the installs run, so a failing install does not leave the queue
  // waiting.
  SetQueuedInstalls(queue, false);
  ++gQueue.ends;
  InstallationQueue_PerformPendingInstalls(queue);
}

InstallationQueueRecord InstallationQueueCalls() { return gQueue; }
// Clears the record alone; a queue's own batch bit is untouched.
void ResetInstallationQueueRecord() { gQueue = {}; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// The two bracket routines have boot code words and the other three package activity code words;
// the name table below must pair each slot with the same group.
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
    {PackageActivityCode(kInstallationQueueInstallIntoSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       InstallationQueue_InstallInto(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {PackageActivityCode(kInstallationQueueMakeValidSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       InstallationQueue_MakeValid(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kInstallationQueuePerformPendingInstallsSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       InstallationQueue_PerformPendingInstalls(Ref(self));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"InstallationQueue_InstallInto", PackageActivityCode(kInstallationQueueInstallIntoSlot)},
    {"InstallationQueue_MakeValid", PackageActivityCode(kInstallationQueueMakeValidSlot)},
    {"InstallationQueue_BeginQueuedInstalls", BootCode(kInstallationQueueBeginQueuedInstallsSlot)},
    {"InstallationQueue_EndQueuedInstalls", BootCode(kInstallationQueueEndQueuedInstallsSlot)},
    {"InstallationQueue_PerformPendingInstalls", PackageActivityCode(kInstallationQueuePerformPendingInstallsSlot)},
};

}  // namespace

void InstallInstallationQueueRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
